/*
 * Runs the recording worker on a real thread and checks the steps, pictures and events that come
 * out of it. A test prepares the fakes and the settings, starts a worker with run(), feeds it hook
 * events through a channel and stops it before reading the guide back with recorded(). A marker
 * key sent last by settle() shows that all events before it were handled. The fakes, the settings
 * and the guide outlive a single run, so a loop that reads steps back stores a guide anew before
 * each run.
 */
#include <condition_variable>
#include <mutex>
#include <thread>

#include "capture/step_sentences.hpp"
#include "commands/recording/recording_worker.hpp"
#include "image/image_codec.hpp"
#include "model/command_results.hpp"
#include "recording_fixture.hpp"
#include "storage/capture_images.hpp"
#include "storage/recovery_session.hpp"
#include "util/sha256.hpp"

namespace zv::commands {
namespace {

using namespace capture::hook_event;

// No test sends this key itself, so a last step that carries it can only be the one settle() asked
// for.
constexpr std::string_view kMarkerKey = "F12";
// The text of the control at (60, 50, 30, 20) that most tests click: black, so that it stands out.
constexpr platform::ScreenArea kControlText{65, 55, 85, 65};
const model::CaptureScope kFullScreen{model::CaptureScope::FullScreen{"display-1"}};

// A 320 × 200 screen that shows something new at every look: each pixel of the n-th copy taken of
// it has the red value n.
class ChangingScreen final : public platform::ScreenSource {
public:
    std::optional<int> horizontal_dpi() const override { return 96; }
    std::vector<std::optional<platform::MonitorArea>> monitors() const override {
        return {platform::MonitorArea{{0, 0, 320, 200}, true}};
    }
    std::optional<platform::ScreenArea> window_area(std::uint64_t) const override { return std::nullopt; }
    Result<platform::ScreenPixels, platform::ScreenCopyError> copy_area(std::int32_t, std::int32_t, std::uint32_t width,
                                                                        std::uint32_t height) const override {
        // The worker calls this on a thread other than the test's, so the count is changed and
        // read under the mutex. The interface makes the method const, which is why the three
        // members are mutable.
        std::lock_guard lock(mutex_);
        ++copies_;
        changed_.notify_all();
        platform::ScreenPixels pixels{width, height, {}};
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
            // The bytes of a pixel are blue, green, red and one unused, so the count lands in red.
            // The cast wraps after 255, so pictures can be told apart only up to that many copies.
            pixels.bgrx.insert(pixels.bgrx.end(), {0, 0, static_cast<std::uint8_t>(copies_), 0});
        }
        return pixels;
    }
    // Copies made before the call count too, because the predicate looks at the total before it
    // waits. The answer is false once kHangGuard has passed, so a worker that takes too few
    // pictures fails the test instead of hanging it.
    bool wait_for_copies(int count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, zv::test::kHangGuard, [&] { return copies_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int copies_ = 0;
};

// The worker on a thread of its own, fed through a channel the test holds.
class WorkerRun {
public:
    // The app, the stop flag and the step counter are shared pointers handed to the worker as
    // well, so the test sees what the worker does to them. The thread is started last, when the
    // whole context is filled in.
    WorkerRun(AppState& state, PlatformServices platform, const model::AppSettings& settings, model::CaptureScope scope,
              std::string guide_id, const platform::ManagedState& states)
        : app(std::make_shared<test::FakeApp>(states)) {
        auto [sender, receiver] = capture::make_channel<capture::HookEvent>();
        sender_.emplace(std::move(sender));
        WorkerContext context{
            .events = std::move(receiver),
            .app = app,
            .config = recording_config_from(settings, std::move(guide_id), std::move(scope), {}),
            .stop_flag = stop_flag,
            .step_count = step_count,
            .vault_handle = state.vault_handle,
            .platform = platform,
        };
        // Replaces the lookup time that came with the config, so the tests' own constant decides
        // how long a control is looked for.
        context.config.control_lookup_ms = kLookupMs;
        thread_ = std::thread(run_recording_worker, std::move(context));
    }
    // Destroying a joinable std::thread ends the program, so a test that leaves early through a
    // failed ASSERT still has to join here.
    ~WorkerRun() { stop(); }

    void send(std::vector<capture::HookEvent> events) {
        for (auto& e : events) sender_->send(std::move(e));
    }
    // Sends the events and then a marker key, waits for the `steps` steps they should make and the
    // marker's, and stops: every event has been handled by then.
    std::vector<std::pair<std::string, std::string>> settle(std::vector<capture::HookEvent> events, std::size_t steps) {
        // Events pass through the channel in the order sent, so the marker's step comes after the
        // steps of everything before it.
        events.push_back(Key{std::string(kMarkerKey)});
        send(std::move(events));
        // One event is announced for each stored step, so three expected steps mean waiting for
        // four events. With `steps` at 0 the marker's event alone is awaited.
        app->wait_for_events(steps + 1);
        // After the join no other thread adds to app->events, so the list can be copied without a
        // lock.
        stop();
        return app->events;
    }
    // Can be called more than once: after the first join the thread is no longer joinable and the
    // call returns at once. settle() relies on this, since the destructor calls stop() again. The
    // worker ends because of the flag, not because the channel closes; the sender lives on until
    // the WorkerRun is destroyed.
    void stop() {
        if (!thread_.joinable()) return;
        stop_flag->store(true);
        thread_.join();
    }

    std::shared_ptr<test::FakeApp> app;
    StopFlag stop_flag = std::make_shared<std::atomic<bool>>(false);
    StepCounter step_count = std::make_shared<std::atomic<std::uint64_t>>(0);

private:
    // Optional because the channel is made in the constructor's body, where both of its ends come
    // into being together.
    std::optional<capture::HookEventSender> sender_;
    std::thread thread_;
};

// Gives each test an unlocked vault and a guide that already holds items, so that a worker which
// replaced or miscounted existing items would be noticed.
class RecordingWorkerTest : public RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        state_ = &start_unlocked();
        guide = store_guide_with_items(*state_);
        settings.capture_short_text_input = true;
    }

    // Settings and the guide's id are taken over when the worker is built, so a change to either
    // takes effect only at the next call. emplace() destroys the previous WorkerRun first, which
    // joins its thread, so two workers never run side by side. A screen passed in is used by
    // reference and has to outlive the worker's thread.
    WorkerRun& run(model::CaptureScope scope = kFullScreen, const platform::ScreenSource* screen = nullptr) {
        PlatformServices p = state_->platform;
        // The services are the state's own except for two: the desktop is the fixture's, and the
        // screen can be swapped by the caller.
        worker.emplace(*state_,
                       PlatformServices{p.registry, p.environment, p.data_protection, p.processes, p.clock,
                                        screen ? *screen : p.screen, p.input, desktop, p.accessibility, p.clipboard,
                                        p.media, p.ocr, p.wheel, p.preview_border, p.region_overlay},
                       settings, std::move(scope), guide.guide_id, shell.managed_state());
        return *worker;
    }

    // The steps this recording added, after checking that the marker key's step came last.
    std::vector<model::StepItem> recorded() {
        // New steps are told from old ones by the number of items the guide held at the start, so
        // `guide` must still be the document the worker recorded into.
        auto steps = new_steps(stored_guide(*state_, guide.guide_id), guide.items.size());
        // The failure is added without leaving the test, and the steps go back untrimmed, so the
        // caller's check of their number fails as well and shows what was there.
        if (steps.empty() || steps.back().action.keys != std::string(kMarkerKey)) {
            ADD_FAILURE() << "the marker key is not the last step";
            return steps;
        }
        steps.pop_back();
        return steps;
    }

    // The vault must be present, as the optional behind the lock is dereferenced unchecked. The
    // lock is a temporary that lasts until the load is done. A failed load is reported here and
    // gives an empty picture, so the caller's decoding fails next.
    std::vector<std::uint8_t> stored_picture(const model::CaptureItem& capture) {
        auto bytes = storage::load_capture_image(**state_->vault_handle->lock(), capture.image_file);
        EXPECT_TRUE(bytes);
        return bytes ? std::move(bytes).value() : std::vector<std::uint8_t>{};
    }

    // std::get throws when the annotation has another shape than a rectangle, which fails the
    // test.
    static model::Rect rect_of(const model::AnnotationItem& annotation) {
        const auto& r = std::get<model::RectShape>(annotation.geometry.shape);
        return {r.x, r.y, r.w, r.h};
    }

    AppState* state_ = nullptr;
    model::GuideDocument guide;
    model::AppSettings settings = model::default_app_settings();
    std::optional<WorkerRun> worker;
};

TEST_F(RecordingWorkerTest, ClickInARegionIsStoredAfterTheGuidesItemsAnnouncedAndKeptInTheRecoveryCopy) {
    control_at(platform::ScreenExtents{60, 50, 30, 20});
    // The black area lies 5 pixels inside the control on every side: 65 to 85 within 60 to 90
    // across, and 55 to 65 within 50 to 70 down.
    screen.black_areas = {kControlText};
    ocr.answer = std::vector<platform::OcrTextLine>{{"Save", {{"Save", std::nullopt}}}};
    const auto events = run(model::CaptureScope{model::CaptureScope::Region{"display-1", {50, 40, 100, 80}}})
                            .settle({Click{70, 60, "left_click"}}, 1);

    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 1u);
    const model::StepItem& step = steps[0];
    EXPECT_EQ(step.action.type, "left_click");
    // Points are stored relative to the captured area: the click at (70, 60) less the region's
    // corner (50, 40) gives (20, 20). The same shift takes the control's corner from (60, 50) to
    // (10, 10) for the box below, while its size stays 30 by 20.
    EXPECT_EQ(step.action.point, (model::Point{20, 20}));
    EXPECT_EQ(step.action.timestamp, platform::format_rfc3339_utc(clock.now()));
    EXPECT_EQ(step.target, (model::TargetInfo{"notepad.exe", std::nullopt, "Notepad", "Save", "Button", true}));
    EXPECT_EQ(step.text.at("ja-JP").instruction, capture::describe_labelled_click("ja-JP", "left_click", "Save"));
    EXPECT_FALSE(step.text.at("ja-JP").edited);
    ASSERT_EQ(ocr.seen.size(), 1u);
    EXPECT_TRUE(ocr.seen[0].options.only_if_ready);  // a step never waits for the recogniser to load

    ASSERT_EQ(step.captures.size(), 1u);
    const model::CaptureItem& capture = step.captures[0];
    EXPECT_EQ(capture.image_file, "images/" + capture.id + ".png");
    EXPECT_EQ(capture.id.rfind("cap-", 0), 0u);
    EXPECT_EQ(step.id.rfind("step-", 0), 0u);
    EXPECT_EQ(std::tie(capture.display_id, capture.width, capture.height), std::tuple("display-1", 100u, 80u));
    ASSERT_EQ(capture.annotations.size(), 1u);
    const model::AnnotationItem& box = capture.annotations[0];
    EXPECT_EQ(std::tie(box.kind, box.source), std::tuple("box", "auto_uia"));
    EXPECT_EQ(rect_of(box), (model::Rect{10, 10, 30, 20}));
    EXPECT_EQ(box.style, (model::AnnotationStyle{"#EF4444", 3.0, std::nullopt, std::nullopt, std::nullopt}));

    const auto picture = stored_picture(capture);
    // With nothing redacted, the hash in the guide is that of the stored file. For a password
    // field the two differ, as the pixelation test shows.
    EXPECT_EQ(util::sha256_hex(picture), capture.sha256);
    const auto decoded = image::decode_image(picture);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::tie(decoded->width, decoded->height), std::tuple(100u, 80u));

    // Two events for one click, because the marker's step is announced too. The step counter
    // reaches 2 for the same reason.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "capture://step-recorded");
    EXPECT_EQ(events[0].second, model::write_compact(model::StepRecordedPayload{guide.guide_id, step.id, 1}));
    EXPECT_EQ(*worker->step_count, 2u);  // counted from 1 although the guide had items before
    auto copy = storage::load_recovery_session(**state_->vault_handle->lock());
    ASSERT_TRUE(copy);
    // The copy is compared with the whole stored guide, so it holds the earlier items and the
    // marker's step as well as the click.
    EXPECT_EQ(copy->items, stored_guide(*state_, guide.guide_id).items);
}

TEST_F(RecordingWorkerTest, ExcludedApplicationIsSkippedOrBlackedOutInAnyLetterCase) {
    settings.excluded_apps = {"KEEPASS.EXE"};
    control_at(platform::ScreenExtents{200, 150, 40, 20});
    // Only the exact word "skip" leaves steps out. "Skip" with a capital is expected to act like
    // "blackout", so letter case is ignored for the application's name but not for the mode.
    for (const std::string mode : {"skip", "blackout", "Skip"}) {
        SCOPED_TRACE(mode);
        settings.excluded_app_mode = mode;
        // The script supplies the foreground window for 'a', 'b', Enter and the marker in turn.
        // The click takes none of these entries, because its window comes from point_at(); if it
        // did, Enter would fall to Notepad and end the typed text there.
        desktop.script({window("Notepad"), window("Notepad"), window("Vault", kExcludedProcessId), window("Notepad")});
        desktop.point_at(window("Vault", kExcludedProcessId));
        // Without a guide stored anew, recorded() would take the steps of the previous mode for
        // new ones.
        guide = store_guide_with_items(*state_);
        // "ab" typed in Notepad, a click and Enter in the excluded application, then the marker.
        run().settle({Char{'a'}, Char{'b'}, Click{210, 160, "left_click"}, Key{"Enter"}}, mode == "skip" ? 0 : 2);
        const auto steps = recorded();
        if (mode == "skip") {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        ASSERT_EQ(steps.size(), 2u);
        const model::CaptureItem& picture = steps[0].captures[0];
        EXPECT_EQ(std::tie(picture.width, picture.height), std::tuple(960u, 540u));
        // Point and box keep their screen coordinates even on a placeholder, as the full-screen
        // scope shifts nothing.
        EXPECT_EQ(steps[0].action.point, (model::Point{210, 160}));
        EXPECT_EQ(steps[0].target->control_name, "Save");
        ASSERT_EQ(picture.annotations.size(), 1u);
        EXPECT_EQ(rect_of(picture.annotations[0]), (model::Rect{200, 150, 40, 20}));
        // No label is read from a placeholder, and typed text never ends in an excluded application.
        EXPECT_TRUE(ocr.seen.empty());
        EXPECT_EQ(steps[0].text.at("ja-JP").instruction,
                  capture::describe_click("ja-JP", "left_click", "Vault", "Save", "Button", 210, 160));
        EXPECT_EQ(steps[1].action.type, "key");
    }
}

// One row of the typing test. `steps` leaves out the marker's step, and `typed` must be set in a
// row that expects a text_input step, because the test dereferences it without asking.
struct KeyCase {
    const char* name;
    std::vector<capture::HookEvent> events;
    std::vector<std::pair<std::string, std::string>> steps;  // action type and keys of each step
    std::optional<std::string> typed;                          // the text of the typed-text step
};

TEST_F(RecordingWorkerTest, TypedTextEndsInOneStepAtTabOrEnterAndNamedKeysMakeKeySteps) {
    // A click does not end typed text: its step comes first, and "abc" and "def" are joined into
    // one step at Enter. Backspace takes back one character, so x, y, Backspace, z gives "xz". Esc
    // drops the pending "a" and makes a step of its own, after which Enter finds no text and is a
    // plain key step.
    const std::vector<KeyCase> cases = {
        {"click inside typing",
         {Char{'a'}, Char{'b'}, Char{'c'}, Click{5, 5, "left_click"}, Char{'d'}, Char{'e'}, Char{'f'}, Key{"Enter"}},
         {{"left_click", ""}, {"text_input", "Enter"}},
         "abcdef"},
        {"backspace", {Char{'x'}, Char{'y'}, Backspace{}, Char{'z'}, Key{"Tab"}}, {{"text_input", "Tab"}}, "xz"},
        {"escape discards", {Char{'a'}, Key{"Esc"}, Key{"Enter"}}, {{"key", "Esc"}, {"key", "Enter"}}, std::nullopt},
        {"keys", {Key{"Ctrl+S"}, Key{"F5"}}, {{"shortcut", "Ctrl+S"}, {"key", "F5"}}, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        guide = store_guide_with_items(*state_);
        run().settle(c.events, c.steps.size());
        const auto steps = recorded();
        std::vector<std::pair<std::string, std::string>> kinds;
        // Steps without keys are compared as an empty string, which is how the table writes the
        // click.
        for (const auto& step : steps) kinds.emplace_back(step.action.type, step.action.keys.value_or(""));
        EXPECT_EQ(kinds, c.steps);
        for (const auto& step : steps) {
            if (step.action.type == "text_input") {
                EXPECT_EQ(step.text.at("ja-JP").instruction,
                          capture::fill_typing_template("ja-JP", "Notepad", std::nullopt, *c.typed));
                EXPECT_TRUE(step.captures[0].annotations.empty());
            }
        }
    }
}

TEST_F(RecordingWorkerTest, TextTypedIntoAPasswordFieldNeverBecomesAStep) {
    // The element that has the focus is a password field, so "p" and "w" must leave no pending
    // text. Enter then has nothing to end and becomes a key step, not a text_input step.
    accessibility->focused = platform::AccessibleElement{std::nullopt, platform::ControlKind::edit, std::nullopt, true};
    run().settle({Char{'p'}, Char{'w'}, Key{"Enter"}}, 1);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].action.type, "key");
}

TEST_F(RecordingWorkerTest, HighlightOfAControlWithoutRectangleSurroundsThePoint) {
    control_at(std::nullopt);
    run().settle({Click{10, 5, "left_click"}, Click{100, 100, "right_click"}}, 2);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(rect_of(steps[0].captures[0].annotations.at(0)), (model::Rect{0, 0, 48, 32}));
    EXPECT_EQ(rect_of(steps[1].captures[0].annotations.at(0)), (model::Rect{76, 84, 48, 32}));
    EXPECT_EQ(steps[1].action.type, "right_click");
}

TEST_F(RecordingWorkerTest, WithoutHighlightingNoLabelIsReadAndNoBoxDrawn) {
    settings.auto_highlight_uia = false;
    control_at(platform::ScreenExtents{60, 50, 30, 20});
    // A label is on offer all the same, so the sentence built from the control's name and the
    // empty list of readings show that the recogniser was not asked.
    ocr.answer = std::vector<platform::OcrTextLine>{{"Save", {}}};
    run().settle({Click{70, 60, "left_click"}}, 1);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].captures[0].annotations.empty());
    EXPECT_TRUE(ocr.seen.empty());
    EXPECT_EQ(steps[0].text.at("ja-JP").instruction,
              capture::describe_click("ja-JP", "left_click", "Notepad", "Save", "Button", 70, 60));
}

TEST_F(RecordingWorkerTest, ClickOnAPasswordFieldStoresItPixelatedWithTheHashOfWhatWasSeen) {
    // The second argument marks the control as a password field, so a redaction is expected where
    // other controls get a highlight box.
    control_at(platform::ScreenExtents{24, 24, 48, 24}, true);
    run().settle({Click{30, 30, "left_click"}}, 1);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 1u);
    const model::CaptureItem& capture = steps[0].captures[0];
    ASSERT_EQ(capture.annotations.size(), 1u);
    const model::AnnotationItem& mask = capture.annotations[0];
    EXPECT_EQ(std::tie(mask.kind, mask.source, mask.style.method), std::tuple("redact", "password_field", "mosaic"));
    EXPECT_EQ(mask.id.rfind("ann-pw-", 0), 0u);
    EXPECT_EQ(rect_of(mask), (model::Rect{24, 24, 48, 24}));

    // The fake screen's pixels differ from one column to the next; a mosaic block is one colour.
    const auto picture = image::decode_image(stored_picture(capture));
    ASSERT_TRUE(picture);
    // A pixel takes 4 bytes and rows follow each other without gaps, so pixel (x, y) starts at
    // byte (y * width + x) * 4.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return std::vector<std::uint8_t>(picture->pixels.begin() + (y * picture->width + x) * 4,
                                         picture->pixels.begin() + (y * picture->width + x) * 4 + 4);
    };
    // The first pair lies 11 pixels apart inside the mask and must match. The second pair is just
    // as far apart outside it and must differ, which proves that the equality comes from the
    // mosaic and not from a plain screen.
    EXPECT_EQ(pixel(24, 24), pixel(35, 35));
    EXPECT_NE(pixel(0, 0), pixel(11, 11));
    // The stored file holds the pixelated picture, so its hash cannot be the one noted in the
    // guide.
    EXPECT_NE(util::sha256_hex(stored_picture(capture)), capture.sha256);
}

TEST_F(RecordingWorkerTest, WhileTheRecogniserLoadsClicksAreWordedFromTheControl) {
    ocr.ready = false;  // still loading, for as long as the test runs
    ocr.answer = std::vector<platform::OcrTextLine>{{"Save", {}}};
    control_at(platform::ScreenExtents{60, 50, 30, 20});
    // There is black text to read and an answer waiting, so the state of the recogniser is the one
    // thing that keeps the label out of the sentence. The highlight box does not depend on it and
    // is still drawn.
    screen.black_areas = {kControlText};
    run().settle({Click{70, 60, "left_click"}}, 1);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].text.at("ja-JP").instruction,
              capture::describe_click("ja-JP", "left_click", "Notepad", "Save", "Button", 70, 60));
    EXPECT_EQ(steps[0].captures[0].annotations.size(), 1u);
    EXPECT_TRUE(ocr.seen.empty());
}

TEST_F(RecordingWorkerTest, AReadingThatIsOnlyTheControlsNameDamagedOrAnIconsShapeGivesWayToTheName) {
    screen.black_areas = {kControlText};
    // A reading loses to the control's name when it is a piece of it ("Ope" for "Open"), the name
    // with a shortcut behind it ("Red Ctrl+R"), or a scrap such as "ay" for "Copy". A different
    // word such as "Exit" is quoted, and so is an exact match.
    const struct {
        const char* name;
        const char* reading;
        bool labelled;  // the sentence quotes the reading
    } cases[] = {{"Open", "Ope", false},
                 {"Red", "Red Ctrl+R", false},
                 {"Copy", "ay", false},
                 {"Open", "Exit", true},
                 {"Open", "Open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        control_at(platform::ScreenExtents{60, 50, 30, 20}, false, c.name);
        ocr.answer = std::vector<platform::OcrTextLine>{{c.reading, {}}};
        guide = store_guide_with_items(*state_);
        run().settle({Click{70, 60, "left_click"}}, 1);
        const auto steps = recorded();
        ASSERT_EQ(steps.size(), 1u);
        // Whichever wording wins, the target keeps the name that the control itself gave.
        EXPECT_EQ(steps[0].target->control_name, c.name);
        EXPECT_EQ(steps[0].text.at("ja-JP").instruction,
                  c.labelled ? capture::describe_labelled_click("ja-JP", "left_click", c.reading)
                             : capture::describe_click("ja-JP", "left_click", "Notepad", c.name, "Button", 70, 60));
    }
}

TEST_F(RecordingWorkerTest, EachStepShowsTheScreenAsItWasAtItsOwnEventHoweverSlowTheStepsBefore) {
    // Hides the fixture's own screen. Copies are numbered from 1 in the order they are taken, so a
    // picture tells which look at the screen it came from.
    const ChangingScreen screen;
    WorkerRun& recording = run(kFullScreen, &screen);
    {
        // The vault is busy: the first step cannot be stored until the test lets go of it.
        const auto busy = state_->vault_handle->lock();
        recording.send({Click{10, 10, "left_click"}, Key{"F1"}, Click{20, 20, "left_click"}, Key{"Ctrl+S"},
                        Click{30, 30, "left_click"}});
        // Five events need five copies, and they must all be taken while the vault's lock is still
        // held. Only then can the first step be stored.
        ASSERT_TRUE(screen.wait_for_copies(5)) << "a later event was not pictured while an earlier step waited";
    }
    // The five events were sent above, so only the marker is added here. The lock must be gone by
    // now, or no step would be stored and the wait would be in vain.
    recording.settle({}, 5);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto picture = image::decode_image(stored_picture(steps[i].captures[0]));
        ASSERT_TRUE(picture);
        // Decoded pixels start with red, so the first byte is the number of the copy: step 0 must
        // show copy 1 and step 4 copy 5. A picture taken late would carry a higher number.
        EXPECT_EQ(picture->pixels[0], i + 1) << "step " << i;
    }
}

TEST_F(RecordingWorkerTest, AClickIsTheStepOfTheWindowUnderThePointerAndAKeyOfTheForegroundWindow) {
    settings.excluded_apps = {"KeePass.exe"};
    settings.excluded_app_mode = "skip";
    // The step names the process by the last part of its path, here "gnome-calculator".
    windows.process_paths[kCalculatorProcessId] = "/usr/bin/gnome-calculator";
    control_at(platform::ScreenExtents{60, 50, 30, 20});
    desktop.point_at(window("Calculator", kCalculatorProcessId));
    // Calculator is under the pointer while Notepad stays in the foreground, so the click and the
    // key pressed right after it belong to different windows.
    run().settle({Click{70, 60, "left_click"}, Key{"F5"}}, 2);
    auto steps = recorded();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].target->window_title, "Calculator");
    EXPECT_EQ(steps[0].target->process_name, "gnome-calculator");
    EXPECT_EQ(steps[1].target->window_title, "Notepad");

    // A click into an excluded application's window counts as excluded, whatever window is active.
    desktop.point_at(window("Vault", kExcludedProcessId));
    guide = store_guide_with_items(*state_);
    // No step is expected from the click, so the wait is for the marker's event alone. The marker
    // is a key and belongs to Notepad, so it is recorded.
    run().settle({Click{70, 60, "left_click"}}, 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(RecordingWorkerTest, AddressesInATitleOrAControlsNameNeverReachTheStepsText) {
    settings.auto_highlight_uia = false;  // the sentence is worded from the window and the control
    control_at(platform::ScreenExtents{60, 50, 30, 20}, false, "hanako-suzuki@example.co.jp");
    // The address stands between other words, so the test can tell whether the text after it
    // survives the masking.
    desktop.script({window("Inbox - taro.yamada@example.co.jp - Mail")});
    run().settle({Click{70, 60, "left_click"}, Char{'0'}, Char{'3'}, Key{"Enter"}}, 2);
    const auto steps = recorded();
    ASSERT_EQ(steps.size(), 2u);
    const std::string title = steps[0].target->window_title;
    EXPECT_EQ(title.find("example"), std::string::npos) << title;
    EXPECT_TRUE(title.ends_with("■■■ - Mail")) << title;
    // The whole name was an address, so nothing but the mask is left of it.
    EXPECT_EQ(steps[0].target->control_name, "■■■");
    EXPECT_EQ(steps[0].text.at("ja-JP").instruction,
              capture::describe_click("ja-JP", "left_click", title, "■■■", "Button", 70, 60));
    // What the user typed stays as typed.
    EXPECT_EQ(steps[1].text.at("ja-JP").instruction, capture::fill_typing_template("ja-JP", title, std::nullopt, "03"));
    for (const auto& step : steps) {
        EXPECT_EQ(step.text.at("ja-JP").instruction.find("example"), std::string::npos);
    }
}

// Clicks recorded into a guide deleted meanwhile store their pictures, which no stored document
// comes to name: they stay while this run of the program lasts and go at the next start.
TEST_F(RecordingWorkerTest, PicturesOfStepsNoGuideTookGoAtTheNextStart) {
    const std::filesystem::path captures = (*state_->vault_handle->lock())->root() / "captures";
    control_at(platform::ScreenExtents{0, 0, 40, 40});
    screen.black_areas = {{10, 10, 30, 30}};
    // The test's own document stays in memory, so run() still passes the id of a guide that is no
    // longer stored.
    ASSERT_TRUE(call("delete_guide", R"({"guideId":")" + guide.guide_id + "\"}").ok);
    const auto before = test::names_in(captures);
    WorkerRun& recording = run();
    recording.send({Click{10, 10, "left_click"}, Click{20, 20, "left_click"}});
    // The second label is read only after the first click was handled to its end, and the second
    // click is handled to its end before the stop is seen.
    ocr.wait_until_seen(2);
    recording.stop();
    // A step is counted only when a guide took it, although the two pictures were written by then.
    EXPECT_EQ(*recording.step_count, 0u);
    EXPECT_EQ(test::names_in(captures).size(), before.size() + 2);

    // The vault object is dropped before the next run opens the same folder, as it would be when
    // the program ends.
    state_->vault_handle->lock()->reset();  // the end of this run
    const AppRun next(services());
    EXPECT_EQ(test::names_in(captures), before);
}

TEST_F(RecordingWorkerTest, LockedOrAbsentVaultStoresNothingAndCountsNothing) {
    const std::filesystem::path root = (*state_->vault_handle->lock())->root();
    control_at(platform::ScreenExtents{0, 0, 40, 40});
    screen.black_areas = {{10, 10, 30, 30}};
    // The list of readings is not cleared between the two rounds, so the wait is for the running
    // total: 2 in the first round and 4 in the second.
    int clicks = 0;
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "absent");
        {
            // The guard ends with this block, because the worker locks the same handle and could
            // not get on while the test held it. The locked round puts a vault without a key in
            // place; the other leaves the handle empty.
            auto vault = state_->vault_handle->lock();
            vault->reset();
            if (locked) vault->emplace(root, false);
        }
        WorkerRun& recording = run();
        // settle() is of no use here: it waits for announced steps, and none are announced when
        // nothing is stored. The readings of the labels serve as the signal instead.
        recording.send({Click{10, 10, "left_click"}, Click{20, 20, "left_click"}});
        clicks += 2;
        // The second label is read only after the first click was handled to its end, and the
        // second click is handled to its end before the stop is seen.
        ocr.wait_until_seen(static_cast<std::size_t>(clicks));
        recording.stop();
        EXPECT_EQ(*recording.step_count, 0u);
        EXPECT_TRUE(recording.app->events.empty());
    }
    // Unlike with a deleted guide, not even the pictures are written, since there is no open vault
    // to take them.
    EXPECT_TRUE(std::filesystem::is_empty(root / "captures"));
}
}  // namespace
}  // namespace zv::commands
