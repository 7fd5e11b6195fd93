#pragma once
// The test controls of the web test host, over the platform stand-ins it runs on:
//   click {x, y, button?: "left" | "right"}       a recorded mouse press, through the input hooks
//   key   {vk, held?: [vk, ...]}                   a recorded key press with the keys held before it
//   ocr   {lines: [text | {text, words?: [{text, x?, y?, width?, height?}]}], pictures?: n} or {error: text}
//                                                  what text recognition answers from now on; with
//                                                  `pictures`, only the next n pictures read the lines
//                                                  and the later ones read nothing
//   clock {now: milliseconds since 1970}           the wall clock from now on (it then stands still)
//   clipboard {}                                   what the last copy placed on the clipboard:
//                                                  {htmlFormat, htmlFragment, plainText}, or null
//   eventLogs {logs: {<log name>: text}}           what the event-log tool prints for each log from
//                                                  now on; a log not named cannot be read
//   screen {red: 0..255}                           the red of every screen pixel from now on
// A click or key press answers once the hook procedures have seen it, so a press made while the
// recording is paused is dropped before a later resume can take effect.
// The recognition and the clock are read by the recording worker on its own thread, so both are
// safe to change at any time.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.hpp"
#include "platform/clipboard.hpp"
#include "platform/clock.hpp"
#include "platform/ocr_engine.hpp"
#include "platform/process.hpp"
#include "platform/shell.hpp"
#include "support/fake_input_hooks.hpp"
#include "web_host/stand_in_screen.hpp"

namespace zv::webhost {

class ScriptedOcr final : public platform::OcrEngine {
public:
    void prepare() override {}
    Result<std::vector<platform::OcrTextLine>, platform::OcrError> recognize(const platform::OcrPicture&,
                                                                             const platform::OcrOptions&) override;
    // `pictures`: how many recognitions of whole screens give the answer before the text reads
    // empty; none for all.
    void set(Result<std::vector<platform::OcrTextLine>, platform::OcrError> answer,
             std::optional<std::uint64_t> pictures = std::nullopt);

private:
    std::mutex mutex_;
    Result<std::vector<platform::OcrTextLine>, platform::OcrError> answer_ = std::vector<platform::OcrTextLine>{};
    std::optional<std::uint64_t> pictures_left_;
};

// The programs the back end runs: only the event-log tool's query answers, with the text a test set
// for the log; every other program, and a log without text, is not found.
class ScriptedPrograms final : public platform::ProcessRunner {
public:
    Result<platform::ProcessOutput, platform::ProcessError> run(std::string_view program,
                                                                std::span<const std::string> arguments) override;
    Result<void, platform::ProcessError> start_detached(std::string_view program,
                                                        std::span<const std::string> arguments) override;
    void set_event_logs(std::map<std::string, std::string, std::less<>> logs);

private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> event_logs_;
};

// The real time until a test sets it.
class SettableClock final : public platform::Clock {
public:
    platform::TimePoint now() const override;
    void set(std::int64_t unix_millis) { fixed_millis_ = unix_millis; }

private:
    static constexpr std::int64_t kRealTime = INT64_MIN;
    std::atomic<std::int64_t> fixed_millis_ = kRealTime;
};

class HostControls {
public:
    HostControls(test::FakeInputSource& input, ScriptedOcr& ocr, SettableClock& clock,
                 const platform::MemoryClipboard& clipboard, ScriptedPrograms& programs, StandInScreen& screen)
        : input_(input), ocr_(ocr), clock_(clock), clipboard_(clipboard), programs_(programs), screen_(screen) {}

    platform::Answer operator()(std::string_view name, const json::Value& arguments);

private:
    test::FakeInputSource& input_;
    ScriptedOcr& ocr_;
    SettableClock& clock_;
    const platform::MemoryClipboard& clipboard_;
    ScriptedPrograms& programs_;
    StandInScreen& screen_;
};

}  // namespace zv::webhost
