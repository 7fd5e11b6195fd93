#include "commands/recording/recording_worker.hpp"

#include <future>
#include <span>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "capture/capture_texts.hpp"
#include "capture/element_lookup.hpp"
#include "capture/foreground_window.hpp"
#include "capture/screen_capture.hpp"
#include "capture/step_sentences.hpp"
#include "capture/text_input_rules.hpp"
#include "capture/typed_text.hpp"
#include "commands/recording/recorded_step.hpp"
#include "commands/recording/recording_texts.hpp"
#include "image/captured_image.hpp"
#include "image/image_mosaic.hpp"
#include "model/command_results.hpp"
#include "model/settings.hpp"
#include "privacy/damaged_reading.hpp"
#include "privacy/personal_data_text.hpp"
#include "privacy/target_label.hpp"
#include "storage/capture_images.hpp"
#include "storage/change_records.hpp"
#include "storage/guides.hpp"
#include "storage/recovery_session.hpp"
#include "storage/vault_paths.hpp"
#include "util/unicode_text.hpp"

namespace zv::commands {
namespace texts = recording_texts;
namespace {

using namespace capture::hook_event;

struct WindowFacts {
    std::string process_name;
    std::string title;
    std::string shown_title;  // the title as steps carry it: without the addresses and numbers it shows
    bool excluded = false;
};

// A step ready to be stored: its record and the bytes of its picture (masked where it must be).
struct BuiltStep {
    model::StepItem step;
    std::vector<std::uint8_t> png;
};

// Typed characters and what they were typed into: a run that touched a password field is never
// recorded, whatever control has the focus at its end.
class TypedInput {
public:
    void push(char32_t ch, const capture::FocusedControl& focus) {
        text_.push_typed_char(ch);
        in_password_ = in_password_ || focus.is_password;
        control_kind_ = focus.control_type;
    }
    void pop() { text_.pop_typed_char(); }
    void wipe() {
        text_.wipe();
        in_password_ = false;
        control_kind_ = std::string(texts::kTypedTextControl);
    }
    bool empty() const { return text_.empty(); }
    bool in_password() const { return in_password_; }
    const std::optional<std::string>& control_kind() const { return control_kind_; }
    std::optional<std::string> take() {
        auto taken = text_.take_typed_text();
        wipe();
        return taken;
    }

private:
    capture::TypedText text_;
    bool in_password_ = false;
    std::optional<std::string> control_kind_ = std::string(texts::kTypedTextControl);
};

// What was seen of an event the moment it arrived, before the slower work on it: the window it
// went to, the picture of the recording's area, and the lookups started for it.
struct Arrival {
    capture::HookEvent event;
    WindowFacts window;
    std::optional<Result<capture::ScreenGrab, std::string>> grab;  // clicks and keys outside excluded windows
    std::optional<capture::PendingAccessibleElement> element;       // clicks
    // Clicks: the window clicked, read while it is still there (a dialog's button or a menu item closes
    // its window as soon as the button is let go).
    std::future<std::optional<capture::ForegroundWindowInfo>> clicked_window;
    std::optional<capture::PendingFocus> focus;  // typed characters
};

// Three stages, each on a thread of its own: the intake takes every event as it comes, pictures the
// screen and starts the control lookup at once; the next stage reads the window the event went to
// and drops the picture of an excluded application; the builder then does the slow work (lookups,
// recognition, storing) on each arrival in turn. Neither a slow step nor a slow window read thus
// delays the picture of a later event.
class RecordingWorker {
public:
    explicit RecordingWorker(WorkerContext context) : c_(std::move(context)) {}
    ~RecordingWorker() { typed_.wipe(); }

    void run() {
        auto [to_windows, grabbed] = capture::make_channel<Arrival>();
        std::thread intake = start_stage(c_.events, std::move(to_windows),
                                         [this](capture::HookEvent e) { return arrive(std::move(e)); });
        // Where a thread cannot be started, the stages it would have run are done one after the other.
        if (!intake.joinable()) {
            return each_until_stopped(c_.events,
                                      [&](capture::HookEvent e) { handle(with_window(arrive(std::move(e)))); });
        }
        auto [to_builder, arrivals] = capture::make_channel<Arrival>();
        std::thread windows =
            start_stage(grabbed, std::move(to_builder), [this](Arrival a) { return with_window(std::move(a)); });
        if (windows.joinable()) {
            each_until_stopped(arrivals, [&](Arrival a) { handle(std::move(a)); });
            windows.join();
        } else {
            each_until_stopped(grabbed, [&](Arrival a) { handle(with_window(std::move(a))); });
        }
        intake.join();
    }

private:
    bool stopping() const { return c_.stop_flag->load(); }

    // Hands each item of `source` to `use` until the stop flag is seen: at the top of every pass and
    // after each item received. Items still queued then are dropped.
    template <typename T, typename Use>
    void each_until_stopped(capture::Receiver<T>& source, Use use) {
        while (!stopping()) {
            auto item = source.receive_for(texts::kReceiveWait);
            if (!item) {
                // With no sender left the receive returns at once: wait as long as a time-out would.
                if (item.error() == capture::ReceiveError::Disconnected) {
                    std::this_thread::sleep_for(texts::kReceiveWait);
                }
                continue;
            }
            if (stopping()) return;
            use(std::move(*item));
        }
    }

    // A thread that hands what `step` makes of each item of `source` on to `sink`; none (not
    // joinable) when it cannot be started.
    template <typename In, typename Out, typename Step>
    std::thread start_stage(capture::Receiver<In>& source, capture::Sender<Out> sink, Step step) {
        try {
            return std::thread([this, &source, sink = std::move(sink), step = std::move(step)] {
                each_until_stopped(source, [&](In item) { sink.send(step(std::move(item))); });
            });
        } catch (const std::system_error&) {
            return {};
        }
    }

    // Runs on the intake thread, reading only the context: the control lookup and the read of the
    // window clicked start on threads of their own, then the picture is taken, so that the screen,
    // the window and the control are all seen as near the event as can be.
    Arrival arrive(capture::HookEvent event) const {
        Arrival arrival{std::move(event), {}, std::nullopt, std::nullopt, {}, std::nullopt};
        const auto* click = std::get_if<Click>(&arrival.event);
        if (click != nullptr) {
            arrival.element = capture::start_accessible_element_lookup(c_.platform.accessibility, click->x, click->y);
            arrival.clicked_window = start_clicked_window_read(*click);
        }
        if (click != nullptr || std::holds_alternative<Key>(arrival.event)) {
            arrival.grab = capture::grab_scope(c_.platform.screen, c_.config.scope);
        }
        return arrival;
    }

    // No read (an invalid future) when no thread can be started for it.
    std::future<std::optional<capture::ForegroundWindowInfo>> start_clicked_window_read(const Click& click) const {
        try {
            return std::async(std::launch::async, [&windows = c_.platform.windows, x = click.x, y = click.y] {
                return capture::get_clicked_window_info(windows, x, y);
            });
        } catch (const std::system_error&) {
            return {};
        }
    }

    // Runs on the window stage, reading only the context: the window facts take many requests to the
    // display. A picture of an excluded application's window is dropped here and never leaves memory.
    Arrival with_window(Arrival arrival) const {
        if (const auto* click = std::get_if<Click>(&arrival.event)) {
            arrival.window =
                window_facts(arrival.clicked_window.valid()
                                 ? arrival.clicked_window.get()
                                 : capture::get_clicked_window_info(c_.platform.windows, click->x, click->y));
        } else {
            arrival.window = window_facts(capture::get_foreground_window_info(c_.platform.windows));
        }
        if (arrival.window.excluded) arrival.grab.reset();
        if (std::holds_alternative<Char>(arrival.event) && typing_recorded(arrival.window)) {
            arrival.focus = capture::start_focused_control_lookup(c_.platform.accessibility);
        }
        return arrival;
    }

    WindowFacts window_facts(std::optional<capture::ForegroundWindowInfo> info) const {
        WindowFacts facts{std::string(capture::texts::kUnknownProcess), std::string(texts::kUntitledWindow), {}, false};
        if (info) {
            facts.process_name = std::move(info->process_name);
            if (!util::trim_unicode_whitespace(info->title).empty()) facts.title = std::move(info->title);
        }
        // A title bar that shows an address (a mail program's window, a browser tab) is masked in the
        // picture by the privacy check; the step's text must not print what the mask hides.
        facts.shown_title = privacy::mask_personal_data_in_text(facts.title);
        facts.excluded = capture::is_excluded_app(facts.process_name, c_.config.excluded_apps);
        return facts;
    }

    bool typing_recorded(const WindowFacts& window) const {
        return !window.excluded && c_.config.capture_short_text_input &&
               !capture::is_private_browsing_title(window.title);
    }

    void handle(Arrival arrival) {
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, Char> || std::is_same_v<E, Backspace>) {
                    on_typing(e, arrival);
                } else {
                    on_action(e, arrival);
                }
            },
            arrival.event);
    }

    void on_typing(const Char& e, Arrival& arrival) {
        if (!typing_recorded(arrival.window)) return typed_.wipe();
        typed_.push(e.ch, capture::take_focused_control(*arrival.focus, c_.config.control_lookup_ms));
    }
    void on_typing(const Backspace&, const Arrival& arrival) {
        if (!typing_recorded(arrival.window)) return typed_.wipe();
        typed_.pop();
    }

    template <typename Action>
    void on_action(const Action& action, Arrival& arrival) {
        const WindowFacts& window = arrival.window;
        if (window.excluded && c_.config.excluded_app_mode == model::kExcludedAppModeSkip) return typed_.wipe();
        auto picture = window.excluded
                           ? image::make_placeholder_capture(texts::kPlaceholderWidth, texts::kPlaceholderHeight)
                           : encode(std::move(*arrival.grab));
        if (!picture) return;
        auto built = build(action, arrival, std::move(*picture));
        if (built) store(std::move(*built));
    }

    static Result<image::CapturedImage, std::string> encode(Result<capture::ScreenGrab, std::string> grab) {
        if (!grab) return unexpected(std::move(grab).error());
        return capture::encode_grab(std::move(*grab));
    }

    std::optional<BuiltStep> build(const Key& key, const Arrival& arrival, image::CapturedImage picture) {
        const WindowFacts& window = arrival.window;
        StepFacts facts;
        facts.target = target_of(window);
        facts.action.keys = key.name;
        if (auto typed = take_typed_text(key.name, window)) {
            facts.action.type = std::string(texts::kTextInputAction);
            facts.sentence =
                capture::fill_typing_template(c_.config.guide_language, window.shown_title, std::nullopt, *typed);
        } else {
            typed_.wipe();
            const bool shortcut = key.name.find(capture::texts::kKeyJoiner) != std::string::npos;
            facts.action.type = std::string(shortcut ? texts::kShortcutAction : texts::kKeyAction);
            facts.sentence = capture::describe_key_press(c_.config.guide_language, key.name);
        }
        return finish(std::move(facts), std::move(picture));
    }

    // The text that Tab or Enter ends, when it may become a step.
    std::optional<std::string> take_typed_text(const std::string& key_name, const WindowFacts& window) {
        if (key_name != capture::texts::kTab && key_name != capture::texts::kEnter) return std::nullopt;
        if (typed_.empty()) return std::nullopt;
        if (!capture::should_record_text_input(c_.config.capture_short_text_input, typed_.in_password(),
                                               window.excluded, window.title, typed_.control_kind())) {
            return std::nullopt;
        }
        return typed_.take();
    }

    std::optional<BuiltStep> build(const Click& click, Arrival& arrival, image::CapturedImage picture) {
        const WindowFacts& window = arrival.window;
        const auto element = arrival.element->take(c_.config.control_lookup_ms).value_or(std::nullopt);
        const std::int32_t rel_x = click.x - picture.origin_x;
        const std::int32_t rel_y = click.y - picture.origin_y;

        StepFacts facts;
        facts.action.type = click.button;
        facts.action.point = model::Point{static_cast<double>(rel_x), static_cast<double>(rel_y)};
        facts.target = target_of(window);
        facts.target.uia_available = element.has_value();
        // The name an application gives a control can be an address it shows (a mail's sender).
        const auto control_name = element && element->name
                                      ? std::optional(privacy::mask_personal_data_in_text(*element->name))
                                      : std::nullopt;
        if (element) {
            facts.target.control_name = control_name;
            facts.target.control_type = element->control_type;
        }

        std::optional<model::Rect> highlight;
        if (element && element->is_password) {
            if (element->bounds) {
                const model::Rect field = relative(*element->bounds, picture);
                // A password field that cannot be masked is never stored as it was seen.
                auto masked = image::mosaic_image_region(picture.png, field);
                if (!masked) return std::nullopt;
                picture.png = std::move(*masked);
                if (!add_annotation(facts, password_mask_annotation(field))) return std::nullopt;
            }
        } else if (element && c_.config.auto_highlight_uia) {
            highlight = element->bounds ? relative(*element->bounds, picture) : fallback_highlight_rect(rel_x, rel_y);
            if (!add_annotation(facts, highlight_annotation(*highlight))) return std::nullopt;
        }

        std::optional<std::string> label;
        if (highlight && !window.excluded) {
            // Never waits for the recogniser's language data: until it is loaded, steps take their
            // sentence from the control's name.
            label = privacy::recognize_target_label(c_.platform.ocr, picture.png, *highlight, true);
        }
        // The picture's text is preferred, unless it is only the control's own name damaged in the
        // reading (cut by the highlight, misread, or read with a shortcut or value beside it) or an
        // icon's shape read as a letter or two.
        if (label && control_name && privacy::reading_gives_way(*label, *control_name)) label.reset();
        facts.sentence =
            label ? capture::describe_labelled_click(c_.config.guide_language, click.button, *label)
                  : capture::describe_click(c_.config.guide_language, click.button, window.shown_title, control_name,
                                            element ? element->control_type : std::nullopt, click.x, click.y);
        return finish(std::move(facts), std::move(picture));
    }

    static model::Rect relative(const model::Rect& bounds, const image::CapturedImage& picture) {
        return {bounds.x - picture.origin_x, bounds.y - picture.origin_y, bounds.w, bounds.h};
    }

    static bool add_annotation(StepFacts& facts, std::optional<model::AnnotationItem> annotation) {
        if (!annotation) return false;
        facts.annotations.push_back(std::move(*annotation));
        return true;
    }

    model::TargetInfo target_of(const WindowFacts& window) const {
        model::TargetInfo target;
        target.process_name = window.process_name;
        target.window_title = window.shown_title;
        return target;
    }

    std::optional<BuiltStep> finish(StepFacts facts, image::CapturedImage picture) {
        auto step = assemble_step(std::move(facts), picture, c_.config.guide_language,
                                  platform::format_rfc3339_utc(c_.platform.clock.now()));
        if (!step) return std::nullopt;
        return BuiltStep{std::move(*step), std::move(picture.png)};
    }

    // Under the vault lock from the picture to the event, so that a command never sees the picture
    // without its step or the step without its count.
    void store(BuiltStep built) {
        auto vault = c_.vault_handle->lock();
        if (!vault->has_value()) return;
        const storage::OpenVault& open = **vault;
        // Noted first: a picture whose step no stored document came to name goes at an opening of
        // the vault after this process has ended. One that cannot be noted is only kept longer.
        const std::string& image_file = built.step.captures.front().image_file;
        (void)open.picture_notes().note(open, c_.config.guide_id, {storage::capture_file_name(image_file)});
        if (!storage::store_capture_image(open, image_file, built.png)) return;
        auto guide = storage::load_guide(open, c_.config.guide_id);
        if (!guide) return;
        model::StepRecordedPayload payload{c_.config.guide_id, built.step.id, 0};
        guide->items.push_back(model::GuideItem{std::move(built.step)});
        guide->metadata.updated_at = platform::format_rfc3339_utc(c_.platform.clock.now());
        // The step is in the recovery copy or the guide, or both: either failure alone loses nothing.
        static_cast<void>(storage::store_guide(open, *guide, c_.platform.clock));
        static_cast<void>(storage::store_recovery_session(open, *guide));
        payload.total_steps = c_.step_count->fetch_add(1) + 1;
        c_.app->emit(texts::kStepRecordedEvent, model::write_compact(payload));
    }

    WorkerContext c_;
    TypedInput typed_;
};

}  // namespace

void run_recording_worker(WorkerContext context) { RecordingWorker(std::move(context)).run(); }

}  // namespace zv::commands
