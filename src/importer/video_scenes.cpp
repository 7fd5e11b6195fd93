#include "importer/video_scenes.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "image/captured_image.hpp"
#include "importer/video_import_texts.hpp"
#include "importer/video_stretches.hpp"
#include "storage/capture_images.hpp"
#include "util/base64.hpp"

namespace zv::importer {

namespace {

constexpr double kTicksPerSecond = 10'000'000.0;
constexpr double kTimeBeforeFirstSample = -10.0;

// The source row (or column) under the centre of each of the `count` rows (or columns) of the
// comparison copy: a nearest-neighbour copy of a picture `extent` pixels high (or wide). An empty
// picture has none.
std::vector<std::uint32_t> comparison_places(std::uint32_t extent, std::uint32_t count) {
    std::vector<std::uint32_t> places;
    if (extent == 0) return places;
    places.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        places.push_back(static_cast<std::uint32_t>((2 * i + 1) * extent / (2 * std::uint64_t{count})));
    }
    return places;
}

// Four-byte pixels, turned to grey with the BT.709 luma weights; `red` and `blue` are the places of
// red and blue in a pixel.
GreyPicture grey_of(std::span<const std::uint8_t> pixels, std::size_t red, std::size_t blue) {
    GreyPicture grey;
    grey.reserve(pixels.size() / 4);
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const std::uint8_t* p = pixels.data() + i;
        const double luma = 0.2126 * p[red] + 0.7152 * p[1] + 0.0722 * p[blue];
        grey.push_back(static_cast<std::uint8_t>(std::min(std::lround(luma), 255L)));
    }
    return grey;
}

// The comparison copy of an R, G, B, A picture. An empty picture gives an empty copy.
GreyPicture comparison_picture(const zv::image::RgbaImage& picture) {
    std::vector<std::uint8_t> pixels;
    const auto columns = comparison_places(picture.width, kComparisonWidth);
    for (const std::uint32_t y : comparison_places(picture.height, kComparisonHeight)) {
        for (const std::uint32_t x : columns) {
            const std::uint8_t* pixel = picture.pixels.data() + (std::size_t{y} * picture.width + x) * 4;
            pixels.insert(pixels.end(), pixel, pixel + 4);
        }
    }
    return grey_of(pixels, 0, 2);
}

double difference_score(const GreyPicture& reference, const GreyPicture& grey) {
    const std::size_t common = std::min(reference.size(), grey.size());
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < common; ++i) {
        sum += static_cast<std::uint64_t>(std::abs(int{reference[i]} - int{grey[i]}));
    }
    const double scale = static_cast<double>(std::max<std::size_t>(grey.size(), 1)) * 255.0;
    return static_cast<double>(sum) / scale;
}

// The bytes of a frame of B, G, R, X rows, computed in 64 bits so that no frame size can wrap round
// to a small one.
std::uint64_t frame_bytes(platform::VideoFrameSize size) { return std::uint64_t{size.width} * size.height * 4; }

// B, G, R, X rows as R, G, B, 255 in `image`, whose buffer is kept from frame to frame, so that a
// frame of the same size touches no new memory. A buffer shorter than the frame (which a reader
// should not give for a frame it sampled) is never read past; the pixels it lacks stay empty.
void frame_from_buffer(std::span<const std::uint8_t> buffer, platform::VideoFrameSize size,
                       zv::image::RgbaImage& image) {
    const std::uint64_t expected = frame_bytes(size);
    const std::uint64_t present = std::min<std::uint64_t>(expected, buffer.size()) / 4 * 4;
    image.width = size.width;
    image.height = size.height;
    image.pixels.resize(expected);
    std::uint8_t* out = image.pixels.data();
    for (std::uint64_t i = 0; i < present; i += 4) {
        out[i] = buffer[i + 2];
        out[i + 1] = buffer[i + 1];
        out[i + 2] = buffer[i];
        out[i + 3] = 255;
    }
    std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(present), image.pixels.end(), std::uint8_t{0});
}

// The sample's picture as a candidate: converted whole into `picture`, and the picture turned into
// its PNG once the sample, and with it the decoded frame, is released.
Result<model::VideoSceneCandidate, std::string> candidate_of(std::unique_ptr<platform::MediaSample> sample,
                                                             platform::VideoFrameSize size, double score,
                                                             std::uint64_t index, zv::image::RgbaImage& picture) {
    const double time_seconds = static_cast<double>(sample->timestamp()) / kTicksPerSecond;
    auto buffer = sample->lock_buffer();
    if (!buffer) return unexpected(convert_media_error_to_string(buffer.error()));
    frame_from_buffer(*buffer, size, picture);
    sample.reset();
    auto png = zv::image::encode_capture_png(picture, std::string(kVideoDisplayId));
    if (!png) return unexpected(std::move(png).error());
    std::string data_url(storage::kCaptureDataUrlPrefix);
    util::append_base64(data_url, png->png);
    return model::VideoSceneCandidate{index, time_seconds, score, std::move(data_url), picture.width, picture.height};
}

struct ChosenFrame {
    std::unique_ptr<platform::MediaSample> sample;
    double score = 0;
};

// Takes each chosen frame as it comes; false once it stops taking them.
using FrameTaker = std::function<bool(ChosenFrame)>;

// The recording read: its duration (the time of the latest frame read), or that its frames did not
// come as planned.
struct Reading {
    double duration_seconds = 0;
    bool off_plan = false;
};

// The candidates made so far, in the order chosen, or the failure that stopped them.
class CandidateList {
public:
    explicit CandidateList(platform::VideoFrameSize size) : size_(size) {}

    bool add(ChosenFrame frame) {
        auto candidate = candidate_of(std::move(frame.sample), size_, frame.score, made_.size(), picture_);
        if (!candidate) {
            failure_ = std::move(candidate).error();
            return false;
        }
        made_.push_back(std::move(candidate).value());
        return true;
    }

    // The scan's result once the reading gave `read`: a candidate's failure comes before any failure
    // the reading met after handing over that frame; none when the frames did not come as planned.
    Result<std::optional<model::VideoScanResult>, std::string> result(Result<Reading, std::string> read) {
        if (failure_) return unexpected(std::move(*failure_));
        if (!read) return unexpected(std::move(read).error());
        if (read->off_plan) return std::optional<model::VideoScanResult>();
        return model::VideoScanResult{read->duration_seconds, std::move(made_)};
    }

private:
    platform::VideoFrameSize size_;
    zv::image::RgbaImage picture_;  // the picture of the candidate being made
    std::vector<model::VideoSceneCandidate> made_;
    std::optional<std::string> failure_;
};

// Chosen frames passed from the thread that reads the recording to the one that makes their
// candidates. One waits at most, so the decoder reads on while a PNG is made, and no more than a
// frame or two are held.
class ChosenFrames {
public:
    // False once the taker has stopped.
    bool put(ChosenFrame frame) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !waiting_ || stopped_; });
        if (stopped_) return false;
        waiting_ = std::move(frame);
        changed_.notify_all();
        return true;
    }

    // The next chosen frame; none once the reading has ended.
    std::optional<ChosenFrame> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ || ended_; });
        std::optional<ChosenFrame> frame = std::move(waiting_);
        waiting_.reset();
        changed_.notify_all();
        return frame;
    }

    void end() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        waiting_.reset();
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ChosenFrame> waiting_;
    bool ended_ = false;
    bool stopped_ = false;
};

double seconds_of(std::int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

// When frames are sampled: the first, then each at least the spacing after the last one sampled.
class SampleSpacing {
public:
    bool due(std::int64_t time) const { return !(seconds_of(time) - last_ < kMinSampleSpacingSeconds); }

    void sampled(std::int64_t time) { last_ = seconds_of(time); }

    // A time, in 100 ns units, before which every frame is too close to the last sampled one to be
    // sampled: a tick short of the spacing, so that rounding cannot make it pass over a frame that
    // the comparison in seconds would sample.
    std::int64_t next_due() const {
        return static_cast<std::int64_t>(std::floor((last_ + kMinSampleSpacingSeconds) * kTicksPerSecond)) - 1;
    }

private:
    double last_ = kTimeBeforeFirstSample;
};

// The frames to be sampled, worked out from the times of all the recording's frames before any is
// decoded, so that the reader can pass over the others as their packets go in. The plan holds while
// the scan samples exactly the planned frames, in turn, and all of them: then every frame passed
// over is one the scan would not have sampled. A recording whose frames come otherwise (a damaged
// packet, times the packets do not tell) is scanned again without a plan.
class SamplePlan {
public:
    SamplePlan(const std::vector<std::int64_t>& frame_times, std::vector<std::int64_t> key_frame_times)
        : key_times_(std::move(key_frame_times)) {
        SampleSpacing spacing;
        for (const std::int64_t time : frame_times) {
            if (!spacing.due(time)) continue;
            times_.push_back(time);
            spacing.sampled(time);
        }
        key_times_.erase(std::unique(key_times_.begin(), key_times_.end()), key_times_.end());
    }

    const std::vector<std::int64_t>& times() const { return times_; }

    // The stretches between key frames that the scan reads, each with its planned times: from the
    // first key frame through the end of the recording, or through the stretch that holds the last
    // frame the scan may sample when more are planned. None when a planned frame comes before the
    // first key frame.
    std::vector<Stretch> stretches() const {
        std::vector<Stretch> stretches;
        if (key_times_.empty() || times_.empty() || times_.front() < key_times_.front()) return stretches;
        const bool capped = times_.size() > kMaxSampledFrames;
        const std::int64_t last = times_[std::min(times_.size(), kMaxSampledFrames) - 1];
        auto planned = times_.begin();
        for (std::size_t k = 0; k < key_times_.size() && (!capped || key_times_[k] <= last); ++k) {
            Stretch stretch{key_times_[k], std::nullopt, {}};
            if (k + 1 < key_times_.size()) stretch.end = key_times_[k + 1];
            for (; planned != times_.end() && stretch.holds(*planned); ++planned) stretch.planned.push_back(*planned);
            stretches.push_back(std::move(stretch));
        }
        return stretches;
    }

    // Whether the frame sampled at `time` is the next one planned.
    bool take(std::int64_t time) {
        if (next_ == times_.size() || times_[next_] != time) return false;
        ++next_;
        return true;
    }

    bool all_taken() const { return next_ == times_.size(); }

private:
    std::vector<std::int64_t> times_;
    std::vector<std::int64_t> key_times_;
    std::size_t next_ = 0;
};

// Samples the frames and compares each with the last chosen one as it comes, reading only the
// pixels of its comparison copy; each chosen frame goes to `take`. A sample that holds less than a
// whole frame is not a sampled frame. Frames too close to the last sampled one, or not in the plan,
// need not be decoded at all; their times still count.
Result<Reading, std::string> read_frames(platform::MediaSourceReader& reader, platform::VideoFrameSize size,
                                         double threshold, std::optional<SamplePlan>& plan, const FrameTaker& take) {
    Reading reading;
    SceneSelector selector(threshold);
    const auto rows = comparison_places(size.height, kComparisonHeight);
    const auto columns = comparison_places(size.width, kComparisonWidth);
    std::size_t sampled = 0;
    SampleSpacing spacing;
    for (;;) {
        auto read = reader.read_sample();
        if (!read) return unexpected(format_frame_read_error(read.error()));
        std::unique_ptr<platform::MediaSample> sample = std::move(read).value();
        if (!sample) {
            if (const auto passed = reader.latest_passed_over()) {
                reading.duration_seconds = std::max(reading.duration_seconds, seconds_of(*passed));
            }
            reading.off_plan = plan && !plan->all_taken();
            return reading;
        }
        const std::int64_t time = sample->timestamp();
        reading.duration_seconds = std::max(reading.duration_seconds, seconds_of(time));
        if (!spacing.due(time)) continue;
        if (plan && !plan->take(time)) return Reading{reading.duration_seconds, true};
        auto pixels = sample->pixels_at(rows, columns);
        if (!pixels) return unexpected(convert_media_error_to_string(pixels.error()));
        if (pixels->size() == rows.size() * columns.size() * 4) {
            ++sampled;
            if (const auto score = selector.offer(grey_of(*pixels, 2, 0))) {
                if (!take({std::move(sample), *score})) return reading;
            }
        }
        if (sampled == kMaxSampledFrames) return reading;
        spacing.sampled(time);
        reader.pass_over_frames_before(spacing.next_due());
    }
}

// Reads the recording on a thread of its own while this one makes the candidates of the chosen
// frames (and holds their large pictures); in turn on this thread when no thread can be started.
// None when the frames did not come as planned.
Result<std::optional<model::VideoScanResult>, std::string> scan_frames(platform::MediaSourceReader& reader,
                                                                       platform::VideoFrameSize size, double threshold,
                                                                       std::optional<SamplePlan> plan) {
    if (plan) reader.pass_over_frames_except(plan->times());
    CandidateList candidates(size);
    ChosenFrames chosen;
    std::future<Result<Reading, std::string>> reading;
    try {
        reading = std::async(std::launch::async, [&] {
            auto read = read_frames(reader, size, threshold, plan,
                                    [&](ChosenFrame frame) { return chosen.put(std::move(frame)); });
            chosen.end();
            return read;
        });
    } catch (const std::system_error&) {
        return candidates.result(read_frames(reader, size, threshold, plan,
                                             [&](ChosenFrame frame) { return candidates.add(std::move(frame)); }));
    }
    while (auto frame = chosen.take()) {
        if (!candidates.add(std::move(*frame))) {
            chosen.stop();
            break;
        }
    }
    return candidates.result(reading.get());
}

// The recording's first video stream opened for 32-bit RGB samples, with its frame size.
struct OpenedVideo {
    std::unique_ptr<platform::MediaSourceReader> reader;
    platform::VideoFrameSize size;
};

Result<std::unique_ptr<platform::MediaSourceReader>, std::string> open_recording(platform::MediaSession& session,
                                                                                 const std::filesystem::path& path) {
    auto opened = session.open(path);
    if (!opened) return unexpected(std::string(texts::kVideoOpenFailedPrefix) + opened.error().text);
    return std::move(opened).value();
}

Result<OpenedVideo, std::string> start_video(std::unique_ptr<platform::MediaSourceReader> reader) {
    if (auto set = reader->set_rgb32_output(); !set) return unexpected(format_rgb32_setup_error(set.error()));
    auto size = reader->frame_size();
    if (!size) return unexpected(convert_media_error_to_string(size.error()));
    return OpenedVideo{std::move(reader), *size};
}

Result<OpenedVideo, std::string> open_video(platform::MediaSession& session, const std::filesystem::path& path) {
    auto recording = open_recording(session, path);
    if (!recording) return unexpected(std::move(recording).error());
    return start_video(std::move(recording).value());
}

// The sampling plan from the frame times that a reader of its own reads ahead; none when they
// cannot be read.
std::optional<SamplePlan> plan_samples(platform::MediaSession& session, const std::filesystem::path& path) {
    auto opened = session.open_for_frame_times(path);
    if (!opened) return std::nullopt;
    const auto times = (*opened)->frame_times();
    if (!times) return std::nullopt;
    return SamplePlan(*times, (*opened)->key_frame_times());
}

// The sampling plan worked out on a thread of its own, while the recording is opened for decoding
// on this one; in turn on this thread when no thread can be started.
std::future<std::optional<SamplePlan>> plan_samples_alongside(platform::MediaSession& session,
                                                              const std::filesystem::path& path) {
    const auto plan = [&session, path] { return plan_samples(session, path); };
    try {
        return std::async(std::launch::async, plan);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, plan);
    }
}

// How many stretches are read side by side, which bounds the memory: a reader holds its decoder's
// frames (about 24 MB for 1080p H.264), and one that makes candidates a whole picture twice over
// and its PNG besides (about 20 MB more).
constexpr std::size_t kMaxStretchReaders = 4;
constexpr std::size_t kMaxCandidateMakers = 2;

std::size_t stretch_threads(std::size_t most) {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, most);
}

struct ChosenTime {
    std::int64_t time = 0;
    double score = 0;
};

// A stretch with chosen frames, and their places among all the chosen.
struct ChosenInStretch {
    const Stretch* stretch = nullptr;
    std::vector<std::size_t> places;
};

// The stretches that hold chosen frames (which come in the order of the stretches); none if a chosen
// frame lies in none of them.
std::optional<std::vector<ChosenInStretch>> chosen_by_stretch(const std::vector<Stretch>& stretches,
                                                              const std::vector<ChosenTime>& chosen) {
    std::vector<ChosenInStretch> found;
    auto stretch = stretches.begin();
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        while (stretch != stretches.end() && !stretch->holds(chosen[c].time)) ++stretch;
        if (stretch == stretches.end()) return std::nullopt;
        if (found.empty() || found.back().stretch != &*stretch) found.push_back({&*stretch, {}});
        found.back().places.push_back(c);
    }
    return found;
}

// Decodes the stretch again as far as its last chosen frame and makes the chosen frames' candidates.
bool make_stretch_candidates(StretchReader& reader, const ChosenInStretch& in_stretch,
                             const std::vector<ChosenTime>& chosen, platform::VideoFrameSize size,
                             std::vector<model::VideoSceneCandidate>& made) {
    std::vector<std::int64_t> times;
    for (const std::size_t c : in_stretch.places) times.push_back(chosen[c].time);
    return read_again(*reader.reader, *in_stretch.stretch, times,
                      [&](std::size_t i, std::unique_ptr<platform::MediaSample> sample) {
                          const std::size_t c = in_stretch.places[i];
                          auto candidate = candidate_of(std::move(sample), size, chosen[c].score, c, reader.picture);
                          if (!candidate) return false;
                          made[c] = std::move(candidate).value();
                          return true;
                      });
}

// Scans the recording a stretch between key frames at a time, several stretches side by side: first
// the comparison copies of the planned frames, then, once the scenes are chosen from them in
// order, the pictures of the chosen frames. Whatever does not go as planned (a frame that does not
// come, a reader that fails) gives none, and the recording is scanned in one piece instead, which
// finds the same scenes or meets the same failure.
std::optional<model::VideoScanResult> scan_stretches(platform::MediaSession& session, const std::filesystem::path& path,
                                                     OpenedVideo video, double threshold,
                                                     std::optional<SamplePlan> plan,
                                                     const std::vector<Stretch>& stretches) {
    const platform::VideoFrameSize size = video.size;
    StretchReaders readers(session, path, size);
    readers.give(std::make_unique<StretchReader>(StretchReader{std::move(video.reader), {}}));
    const auto rows = comparison_places(size.height, kComparisonHeight);
    const auto columns = comparison_places(size.width, kComparisonWidth);
    std::vector<SeenStretch> seen(stretches.size());
    if (!read_stretches(readers, stretches.size(), stretch_threads(kMaxStretchReaders),
                        [&](std::size_t i, StretchReader& reader) {
                            return see_stretch(*reader.reader, stretches[i], rows, columns, seen[i]);
                        })) {
        return std::nullopt;
    }
    SeenRecording recording(seen);
    std::vector<ChosenTime> chosen;
    const auto read = read_frames(recording, size, threshold, plan, [&](ChosenFrame frame) {
        chosen.push_back({frame.sample->timestamp(), frame.score});
        return true;
    });
    if (!read || read->off_plan) return std::nullopt;
    seen.clear();
    const auto chosen_stretches = chosen_by_stretch(stretches, chosen);
    if (!chosen_stretches) return std::nullopt;
    std::vector<model::VideoSceneCandidate> made(chosen.size());
    if (!read_stretches(readers, chosen_stretches->size(), stretch_threads(kMaxCandidateMakers),
                        [&](std::size_t i, StretchReader& reader) {
                            return make_stretch_candidates(reader, (*chosen_stretches)[i], chosen, size, made);
                        })) {
        return std::nullopt;
    }
    return model::VideoScanResult{read->duration_seconds, std::move(made)};
}

Result<model::VideoScanResult, std::string> scan_video(const platform::MediaFramework& media,
                                                       const std::filesystem::path& path, double threshold) {
    auto session = media.start();
    if (!session) return unexpected(std::string(texts::kMediaStartFailedPrefix) + session.error().text);
    auto planning = plan_samples_alongside(**session, path);
    auto recording = open_recording(**session, path);
    if (!recording) return unexpected(std::move(recording).error());
    auto plan = planning.get();
    const auto stretches = plan ? plan->stretches() : std::vector<Stretch>();
    const bool in_stretches = stretches.size() > 1;
    if (in_stretches) (*recording)->decode_on_one_thread();
    auto video = start_video(std::move(recording).value());
    if (!video) return unexpected(std::move(video).error());
    if (in_stretches) {
        if (auto found = scan_stretches(**session, path, std::move(*video), threshold, plan, stretches)) {
            return std::move(*found);
        }
        video = open_video(**session, path);
        if (!video) return unexpected(std::move(video).error());
    }
    auto planned = scan_frames(*video->reader, video->size, threshold, std::move(plan));
    if (!planned) return unexpected(std::move(planned).error());
    if (*planned) return std::move(**planned);
    video = open_video(**session, path);
    if (!video) return unexpected(std::move(video).error());
    auto unplanned = scan_frames(*video->reader, video->size, threshold, std::nullopt);
    if (!unplanned) return unexpected(std::move(unplanned).error());
    return std::move(**unplanned);
}

}  // namespace

std::optional<double> SceneSelector::offer(GreyPicture grey) {
    const double score = reference_ ? difference_score(*reference_, grey) : 1.0;
    if (reference_ && !(score >= threshold_)) return std::nullopt;
    reference_ = std::move(grey);
    return score;
}

std::vector<SceneSelection> select_scene_frames(const std::vector<SampledFrame>& frames, double threshold) {
    std::vector<SceneSelection> chosen;
    SceneSelector selector(threshold);
    for (std::size_t p = 0; p < frames.size(); ++p) {
        if (const auto score = selector.offer(comparison_picture(frames[p].picture))) {
            chosen.push_back({p, frames[p].time_seconds, *score});
        }
    }
    return chosen;
}

Result<model::VideoScanResult, std::string> extract_video_scenes(const platform::MediaFramework& media,
                                                                 const std::filesystem::path& path, double threshold) {
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0) return unexpected(std::string(texts::kVideoFileNotFound));
    return scan_video(media, path, threshold);
}

std::string format_rgb32_setup_error(const platform::MediaError& error) {
    return std::string(texts::kRgb32SetupFailedPrefix) + error.text;
}

std::string format_frame_read_error(const platform::MediaError& error) {
    return std::string(texts::kFrameReadFailedPrefix) + error.text;
}

std::string convert_media_error_to_string(const platform::MediaError& error) { return error.text; }

}  // namespace zv::importer
