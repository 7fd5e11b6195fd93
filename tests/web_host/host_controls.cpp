#include "web_host/host_controls.hpp"

#include <optional>

#include "diagnostics/event_logs.hpp"
#include "json/writer.hpp"
#include "platform/input_hooks.hpp"
#include "web_host/host_texts.hpp"

namespace zv::webhost {
namespace {

using platform::Answer;

// Gives null both for a value that is no object and for a missing key, so the readers below can be
// chained onto it without a check. The pointer leads into `object` and is valid only as long as
// that is.
const json::Value* member(const json::Value& object, std::string_view key) {
    if (!object.is<json::Object>()) return nullptr;
    const auto& members = object.as<json::Object>();
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> integer(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    // A whole number may be held unsigned or signed. An unsigned one above INT64_MAX, such as
    // 9223372036854775808, fails both tests and yields nothing instead of wrapping to a negative
    // number. A number held as a double yields nothing too.
    if (value->is<std::uint64_t>() && value->as<std::uint64_t>() <= INT64_MAX)
        return static_cast<std::int64_t>(value->as<std::uint64_t>());
    if (value->is<std::int64_t>()) return value->as<std::int64_t>();
    return std::nullopt;
}

std::optional<std::string> text_value(const json::Value* value) {
    if (value == nullptr || !value->is<std::string>()) return std::nullopt;
    return value->as<std::string>();
}

// The lenient reader, for rectangles only: a missing member, a text or an integer out of range all
// count as 0. Doubles are taken first because integer() refuses them. Whole numbers beyond 2^24
// are rounded to the nearest float.
float number_or_zero(const json::Value* value) {
    if (value == nullptr) return 0;
    if (value->is<double>()) return static_cast<float>(value->as<double>());
    return static_cast<float>(integer(value).value_or(0));
}

Answer invalid(std::string_view name) {
    return Answer::failure(std::string(text::kInvalidControl) + std::string(name));
}

std::optional<platform::OcrWordBox> read_word(const json::Value& word) {
    auto word_text = text_value(member(word, "text"));
    if (!word_text) return std::nullopt;
    platform::OcrWordBox box{std::move(*word_text), std::nullopt};
    // The width alone decides whether the word has a rectangle. {text, x: 5} stays without one,
    // while {text, width: 10} gets one at 0, 0 with height 0.
    if (member(word, "width") != nullptr)
        box.box = platform::OcrBox{number_or_zero(member(word, "x")), number_or_zero(member(word, "y")),
                                   number_or_zero(member(word, "width")), number_or_zero(member(word, "height"))};
    return box;
}

// A line given as a text alone is one word without a rectangle.
std::optional<platform::OcrTextLine> read_line(const json::Value& line) {
    if (line.is<std::string>()) return platform::OcrTextLine{line.as<std::string>(), {{line.as<std::string>(), {}}}};
    auto line_text = text_value(member(line, "text"));
    if (!line_text) return std::nullopt;
    platform::OcrTextLine read{std::move(*line_text), {}};
    const json::Value* words = member(line, "words");
    // Missing words and an empty array differ: without the member the whole text becomes one word,
    // while [] gives a line that has text but no words.
    if (words == nullptr) return platform::OcrTextLine{read.text, {{read.text, {}}}};
    if (!words->is<json::Array>()) return std::nullopt;
    for (const auto& word : words->as<json::Array>()) {
        auto box = read_word(word);
        // One malformed word refuses the whole line, and the ocr control then refuses the whole
        // command, so no partly read script is installed.
        if (!box) return std::nullopt;
        read.words.push_back(std::move(*box));
    }
    return read;
}

std::string clipboard_json(const std::optional<platform::ClipboardContent>& content) {
    std::string out;
    {
        // The writer works on `out` by reference. The inner block ends its life before `out` is
        // returned.
        json::Writer w(out, json::Layout::Compact);
        if (!content) {
            w.null();
        } else {
            w.begin_object();
            w.key("htmlFormat");
            w.string(content->html_format);
            w.key("htmlFragment");
            w.string(content->html_fragment);
            w.key("plainText");
            w.string(content->plain_text);
            w.end_object();
        }
    }
    return out;
}

platform::ProcessError not_found() {
    return platform::ProcessError{platform::ProcessErrorCode::NotFound, std::string(text::kProgramNotFound)};
}

// The {log name: text} members of the eventLogs control; none when one is not a text.
std::optional<std::map<std::string, std::string, std::less<>>> read_event_logs(const json::Value* logs) {
    // An empty object is accepted and gives an empty map, after which every log reads as not
    // found. Only a missing member, another type or a log whose value is not a text is refused.
    if (logs == nullptr || !logs->is<json::Object>()) return std::nullopt;
    std::map<std::string, std::string, std::less<>> read;
    for (const auto& [log, output] : logs->as<json::Object>()) {
        if (!output.is<std::string>()) return std::nullopt;
        read.emplace(log, output.as<std::string>());
    }
    return read;
}

}  // namespace

Result<std::vector<platform::OcrTextLine>, platform::OcrError> ScriptedOcr::recognize(
    const platform::OcrPicture&, const platform::OcrOptions& options) {
    std::lock_guard lock(mutex_);
    // The scripted lines are the screen's whole reading: the lines the privacy scan reads again
    // alone, as Latin text, add nothing to them.
    if (options.latin_only && answer_) return std::vector<platform::OcrTextLine>{};
    // The count is used up here only, after the Latin pass has returned, so that pass costs no
    // picture. With a count of 2, the first two calls return the answer and leave 1 and then 0;
    // the third and later ones return an empty list. Without a count the answer repeats without
    // end.
    if (!pictures_left_) return answer_;
    if (*pictures_left_ == 0) return std::vector<platform::OcrTextLine>{};
    --*pictures_left_;
    return answer_;
}

void ScriptedOcr::set(Result<std::vector<platform::OcrTextLine>, platform::OcrError> answer,
                      std::optional<std::uint64_t> pictures) {
    // Answer and count change under one lock, so recognize() cannot pair a new answer with an old
    // count. Leaving out `pictures` also lifts an earlier limit.
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    pictures_left_ = pictures;
}

Result<platform::ProcessOutput, platform::ProcessError> ScriptedPrograms::run(std::string_view program,
                                                                              std::span<const std::string> arguments) {
    // The size is tested before the elements are read, so a short argument list ends as not found.
    // The second argument names the log; further ones are ignored.
    if (program != diagnostics::kEventLogTool || arguments.size() < 2 || arguments[0] != text::kEventLogQuery) {
        return unexpected(not_found());
    }
    std::lock_guard lock(mutex_);
    const auto log = event_logs_.find(arguments[1]);
    if (log == event_logs_.end()) return unexpected(not_found());
    // The text is copied while the lock is held, so a later set_event_logs() cannot change a
    // result already handed out.
    return platform::ProcessOutput{0, log->second, {}};
}

Result<void, platform::ProcessError> ScriptedPrograms::start_detached(std::string_view, std::span<const std::string>) {
    return unexpected(not_found());
}

// Replaces the whole set instead of merging: a log that the new map leaves out is not found from
// then on.
void ScriptedPrograms::set_event_logs(std::map<std::string, std::string, std::less<>> logs) {
    std::lock_guard lock(mutex_);
    event_logs_ = std::move(logs);
}

platform::TimePoint SettableClock::now() const {
    // The atomic is read once, so the comparison and the conversion see the same value even if
    // set() runs in between. Zero and negative times count as fixed ones; only INT64_MIN stands
    // for the real time.
    const std::int64_t fixed = fixed_millis_;
    if (fixed == kRealTime) return std::chrono::system_clock::now();
    return platform::TimePoint(std::chrono::milliseconds(fixed));
}

Answer HostControls::operator()(std::string_view name, const json::Value& arguments) {
    if (name == "click") {
        const auto x = integer(member(arguments, "x"));
        const auto y = integer(member(arguments, "y"));
        // A missing button, or one that is not a text, counts as left; any other text than the two
        // known ones is refused.
        const auto button = text_value(member(arguments, "button")).value_or("left");
        if (!x || !y || (button != "left" && button != "right")) return invalid(name);
        input_.click(
            button == "left" ? platform::input_message::kLeftButtonDown : platform::input_message::kRightButtonDown,
            static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y));
        input_.wait_until_delivered();
        return Answer::success("null");
    }
    if (name == "key") {
        const auto vk = integer(member(arguments, "vk"));
        if (!vk || *vk < 0 || *vk > 255) return invalid(name);
        platform::KeyStates held;
        // A `held` that is not an array is ignored as if it were absent, but a bad code inside the
        // array refuses the press before any key is sent.
        if (const json::Value* keys = member(arguments, "held"); keys != nullptr && keys->is<json::Array>()) {
            for (const auto& key : keys->as<json::Array>()) {
                const auto code = integer(&key);
                if (!code || *code < 0 || *code > 255) return invalid(name);
                held.set(static_cast<std::size_t>(*code));
            }
        }
        input_.key_down(static_cast<std::uint32_t>(*vk), held);
        input_.wait_until_delivered();
        return Answer::success("null");
    }
    if (name == "ocr") {
        // An error takes precedence over `lines`, which is then not looked at. It is set without a
        // count, so recognition keeps failing until the next ocr command.
        if (auto error = text_value(member(arguments, "error"))) {
            ocr_.set(unexpected(platform::OcrError{platform::OcrStep::Engine, std::move(*error)}));
            return Answer::success("null");
        }
        const json::Value* lines = member(arguments, "lines");
        if (lines == nullptr || !lines->is<json::Array>()) return invalid(name);
        const json::Value* pictures = member(arguments, "pictures");
        const auto count = integer(pictures);
        // A missing `pictures` and a mistyped one both leave `count` empty, so the pointer tells
        // them apart: the first means no limit, the second is refused. Zero is valid and makes
        // whole screens read as empty at once.
        if (pictures != nullptr && (!count || *count < 0)) return invalid(name);
        std::vector<platform::OcrTextLine> read;
        for (const auto& line : lines->as<json::Array>()) {
            auto one = read_line(line);
            if (!one) return invalid(name);
            read.push_back(std::move(*one));
        }
        ocr_.set(std::move(read),
                 count ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*count)) : std::nullopt);
        return Answer::success("null");
    }
    if (name == "clock") {
        const auto now = integer(member(arguments, "now"));
        if (!now) return invalid(name);
        clock_.set(*now);
        return Answer::success("null");
    }
    // The one control that answers with data; the others that succeed answer "null".
    if (name == "clipboard") return Answer::success(clipboard_json(clipboard_.last()));
    if (name == "eventLogs") {
        auto logs = read_event_logs(member(arguments, "logs"));
        if (!logs) return invalid(name);
        programs_.set_event_logs(std::move(*logs));
        return Answer::success("null");
    }
    if (name == "screen") {
        const auto red = integer(member(arguments, "red"));
        // The range check comes before the cast, which would otherwise turn 256 into 0.
        if (!red || *red < 0 || *red > 255) return invalid(name);
        screen_.set_red(static_cast<std::uint8_t>(*red));
        return Answer::success("null");
    }
    return Answer::failure(std::string(text::kUnknownControl) + std::string(name));
}

}  // namespace zv::webhost
