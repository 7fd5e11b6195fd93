// The real window on the test's private display, looked into through the probe program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "support/hang_guard.hpp"

extern char** environ;

namespace zv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string run_tool(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// The probe process: requests on its standard input, answers read back line by line.
class Probe {
public:
    // `option` "--built-front-end" shows the front end the programs embed instead of the test page.
    explicit Probe(const std::filesystem::path& folder, const std::string& option = "") : log_(folder / "probe.log") {
        int to_child[2], from_child[2];
        EXPECT_EQ(pipe(to_child), 0);
        EXPECT_EQ(pipe(from_child), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, to_child[1]);
        posix_spawn_file_actions_addclose(&actions, from_child[0]);
        const std::string program = std::string(ZV_BIN_DIR) + "/zv_window_probe";
        const std::string data = folder.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(data.c_str()),
                        option.empty() ? nullptr : const_cast<char*>(option.c_str()), nullptr};
        // GTK and WebKit keep allocations until exit that the leak checker would report, and WebKit's
        // objects lack the type information the undefined-behaviour checker reads; the web view keeps
        // its caches in the test's folder. WebKit's libraries are not instrumented: a block they read
        // after it was freed goes unnoticed while the address checker keeps it in quarantine, so the
        // quarantine is kept small enough that large freed blocks are unmapped and such a read crashes.
        setenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=8", 1);
        const char* checks = getenv("UBSAN_OPTIONS");
        const std::string ubsan =
            std::string(checks ? checks : "") + ":suppressions=" + ZV_SOURCE_DIR + "/tests/window/webkit_ubsan.supp";
        setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
        setenv("XDG_CACHE_HOME", data.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        started_ = std::chrono::system_clock::now();
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(to_child[0]);
        close(from_child[1]);
        in_ = to_child[1];
        out_ = from_child[0];
    }
    ~Probe() {
        close(in_);  // the probe closes its window at the end of its input
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        close(out_);
    }

    // Sends one request and returns its answer line without the "ok " prefix; fails on "err".
    std::string request(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        const std::string answer = read_line();
        EXPECT_TRUE(answer.starts_with("ok")) << line << " -> " << answer << "\n" << log();
        return answer.size() > 3 ? answer.substr(3) : "";
    }
    // `body` goes on one line, so it must hold no "//" comment.
    std::string eval(std::string body) {
        std::ranges::replace(body, '\n', ' ');
        return request("eval " + body);
    }

    std::string log() const {
        std::ifstream in(log_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Waits until the probe's error output holds `text`.
    bool log_shows(const std::string& text) const {
        for (const auto until = Clock::now() + kHangGuard; Clock::now() < until; std::this_thread::sleep_for(20ms))
            if (log().find(text) != std::string::npos) return true;
        return false;
    }
    std::chrono::system_clock::time_point started() const { return started_; }
    // Waits until the probe has ended of itself, its window closed; false when it has not in time.
    bool ended() {
        for (const auto until = Clock::now() + kHangGuard; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
        }
        return false;
    }

private:
    std::string read_line() {
        const auto until = Clock::now() + kHangGuard;
        while (true) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd ready{out_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return "err: no answer in time";
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "err: the probe ended";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    std::filesystem::path log_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::chrono::system_clock::time_point started_;
};

// Start-up time: from starting the probe to the moment, in the page's clock, that `moment`
// (a script returning milliseconds since the page's time origin, or null) names.
void record_start_up(Probe& probe, const char* name, const std::string& moment) {
    const auto since_origin =
        probe.eval("const t = (() => {" + moment + "})(); return t === null ? null : performance.timeOrigin + t;");
    if (since_origin == "null") return;
    const auto started = std::chrono::duration<double, std::milli>(probe.started().time_since_epoch()).count();
    const int ms = static_cast<int>(std::stod(since_origin) - started);
    ::testing::Test::RecordProperty(name, ms);
    std::cout << name << ": " << ms << " ms\n";
}

const std::string kFirstContentfulPaint =
    "const p = performance.getEntriesByName('first-contentful-paint')[0]; return p ? p.startTime : null;";

std::filesystem::path probe_folder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("zv-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::create_directories(folder);
    return folder;
}

// One window for the whole suite: opening it is the slow part.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = probe_folder("window");
        probe_ = new Probe(folder_);
        probe_->request("wait-load");
    }
    static void TearDownTestSuite() {
        delete probe_;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static Probe& probe() { return *probe_; }

private:
    static inline std::filesystem::path folder_;
    static inline Probe* probe_ = nullptr;
};

TEST_F(WindowTest, OpensAtItsSizeWithItsTitleAndKeepsItsMinimum) {
    std::string window = run_tool("xdotool search --onlyvisible --name '^Zentrovale$' | head -1");
    if (!window.empty()) window.pop_back();  // the line end
    ASSERT_FALSE(window.empty());
    EXPECT_NE(run_tool("xprop -id " + window + " WM_NORMAL_HINTS").find("program specified minimum size: 720 by 520"),
              std::string::npos);
    EXPECT_NE(run_tool("xprop -len 8 -id " + window + " _NET_WM_ICON").find("Icon (256 x 256)"), std::string::npos);
    EXPECT_EQ(probe().eval("return [innerWidth, innerHeight];"), "[1180,740]");

    probe().eval(
        "window.zvResized = new Promise((r) => addEventListener('resize', () => r([innerWidth, innerHeight]), {once: "
        "true}));");
    probe().request("resize 300 200");
    EXPECT_EQ(probe().eval("return await window.zvResized;"), "[720,520]");

    probe().eval(
        "window.zvResized = new Promise((r) => addEventListener('resize', () => r([innerWidth, innerHeight]), {once: "
        "true}));");
    probe().request("resize 1180 740");
    EXPECT_EQ(probe().eval("return await window.zvResized;"), "[1180,740]");
}

TEST_F(WindowTest, CtrlWithWheelOrPlusOrMinusDoesNotZoom) {
    std::string window = run_tool("xdotool search --onlyvisible --name '^Zentrovale$' | head -1");
    ASSERT_FALSE(window.empty());
    window.pop_back();
    run_tool("xdotool windowfocus --sync " + window + " mousemove --window " + window +
             " 400 300 key ctrl+plus ctrl+minus ctrl+equal ctrl+KP_Add keydown ctrl click 4 click 5 keyup ctrl");
    // Once the page has seen every input, any zoom would have happened. The toolkit may deliver the
    // wheel before keys sent ahead of it, so only which inputs arrived is compared.
    EXPECT_EQ(probe().eval("return (await window.zvPage.inputsReaching(6)).sort();"),
              R"(["key +","key +","key -","key =","wheel","wheel"])");
    EXPECT_EQ(probe().eval("return [innerWidth, innerHeight, devicePixelRatio];"), "[1180,740,1]");
}

TEST_F(WindowTest, ShowsThePageOfItsOwnSchemeWithoutPolicyViolations) {
    EXPECT_EQ(probe().eval("return location.href;"), "\"zv-app://localhost/index.html\"");
    // The style sheet applied, the main script ran, and both shell modules loaded under the policy.
    EXPECT_EQ(probe().eval("return getComputedStyle(document.querySelector('.banner')).backgroundColor;"),
              "\"rgb(37, 99, 235)\"");
    EXPECT_EQ(probe().eval("const m = await window.zvPage.modules; return typeof m.invoke + ' ' + typeof m.listen;"),
              "\"function function\"");
    EXPECT_EQ(probe().eval("return window.zvPage.violations;"), "[]");
    EXPECT_GT(std::stol(probe().request("banner-pixels")), 10000);
    record_start_up(probe(), "test_page_first_paint_ms", kFirstContentfulPaint);
}

TEST_F(WindowTest, CommandsAnswerThroughTheBridge) {
    EXPECT_EQ(probe().eval("const {invoke} = await window.zvPage.modules; return await invoke('get_app_init_state');"),
              R"({"initialized":false,"locked":false,"hasPendingRecoverySession":false})");
    const struct {
        std::string call;
        std::string error;
    } refusals[] = {
        {"invoke('no_such_command', {})", "\"Command no_such_command not found\""},
        {"invoke('window:close', {})", "\"built-in command not allowed: window:close\""},
        {"invoke('event:listen', {event: 1})", R"("expected {\"event\": string, \"handler\": number}")"},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(probe().eval("const {invoke} = await window.zvPage.modules; try { await " + r.call +
                               "; return 'answered'; } catch (e) { return e; }"),
                  r.error)
            << r.call;
}

TEST_F(WindowTest, EventsFromAWorkerThreadReachListenersUntilTheyUnlisten) {
    const std::string script = R"(
        const {invoke, listen} = await window.zvPage.modules;
        const got = [];
        let resolve;
        const first = new Promise((r) => (resolve = r));
        const unlisten = await listen('probe://ping', (e) => { got.push(e); resolve(); });
        await invoke('probe_emit_from_worker', {event: 'probe://ping', payload: 'one'});
        await first;
        await unlisten();
        await invoke('probe_emit_from_worker', {event: 'probe://ping', payload: 'two'});
        await invoke('get_app_init_state');
        return got;)";
    // The second emit reaches the main thread before its answer, so a delivery would come before
    // the last call's answer.
    EXPECT_EQ(probe().eval(script), R"([{"event":"probe://ping","payload":"one"}])");
}

// WebKit lends each page message a script context that it drops once no message has come for ten
// seconds. An answer that comes later than that (from a worker thread, or after the main thread was
// held), with large messages read meanwhile, and its release must leave the window working.
TEST_F(WindowTest, AnswersThatOutliveWebKitsIdleScriptContextLeaveTheWindowWorking) {
    const std::string script = R"(
        const ipc = window.__ZENTROVALE_IPC__;
        const large = JSON.stringify({padding: 'p'.repeat(2000000)});
        const later = async (worker) => {
          const answer = ipc.invoke('probe_answer_later', JSON.stringify({ms: 12000, bytes: 1000000, worker}));
          const meanwhile = Array.from({length: 10}, () => ipc.invoke('get_app_init_state', large));
          await Promise.all(meanwhile);
          return (await answer).length;
        };
        const answers = [await later(false), await later(true)];
        const state = JSON.parse(await ipc.invoke('get_app_init_state', '{}'));
        return [...answers, state.initialized];)";
    EXPECT_EQ(probe().eval(script), "[1000002,1000002,false]") << probe().log();
}

TEST_F(WindowTest, OutsideAddressesAreBlockedAndDataPicturesLoad) {
    const std::string script = R"(
        const load = (src) => new Promise((r) => { const i = new Image(); i.onload = () => r('loaded'); i.onerror = () => r('blocked'); i.src = src; });
        const pixel = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
        const fetched = await fetch('http://127.0.0.1:9/x.json').then(() => 'fetched', () => 'blocked');
        return [await load('http://127.0.0.1:9/x.png'), await load('https://example.invalid/x.png'), fetched, await load(pixel),
                window.zvPage.violations.map((v) => v.split(' ')[0]).sort()];)";
    EXPECT_EQ(probe().eval(script), R"(["blocked","blocked","blocked","loaded",["connect-src","img-src","img-src"]])");
    probe().eval("window.zvPage.violations.length = 0;");
}

TEST_F(WindowTest, NavigationToAnotherOriginIsRefused) {
    probe().eval("location.href = 'https://example.invalid/elsewhere.html';");
    ASSERT_TRUE(probe().log_shows("refused navigation to https://example.invalid/elsewhere.html"));
    EXPECT_EQ(probe().eval("return location.href;"), "\"zv-app://localhost/index.html\"");
    EXPECT_EQ(
        probe().eval(
            "const {invoke} = await window.zvPage.modules; return (await invoke('get_app_init_state')).initialized;"),
        "false");
}

// The front end the programs embed (the test page while no front-end build exists) renders under
// the page's policy and reaches the back end.
TEST(BuiltFrontEnd, RendersUnderThePolicyAndAnswersThroughTheBridge) {
    const auto folder = probe_folder("built-front-end");
    {
        Probe probe(folder, "--built-front-end");
        probe.request("wait-load");
        const std::string rendered =
            "const root = document.getElementById('root');"
            " while (!root.firstElementChild) await new Promise((r) => requestAnimationFrame(r));";
        probe.eval(rendered + " window.zvRenderedAt = performance.now();");
        record_start_up(probe, "front_end_first_paint_ms", kFirstContentfulPaint);
        record_start_up(probe, "front_end_rendered_ms", "return window.zvRenderedAt;");

        probe.request("watch-violations");
        EXPECT_EQ(probe.eval(rendered + " return window.zvViolations;"), "[]");
        // The real front end sets a new library up at its start, so the probe asks what does not change.
        EXPECT_EQ(probe.eval("return JSON.parse(await window.__ZENTROVALE_IPC__.invoke('get_runtime_mode_info', '{}'))"
                             ".isPortable;"),
                  "false");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Closed from its title bar, the window first lets the page finish its before-close work (storing
// an edit made just before, say, which here takes a while); work that never settles keeps the window
// open no longer than the shell's bound, and work dropped again is not run.
TEST(WindowClose, WaitsForThePagesBeforeCloseWorkWithinABound) {
    const auto folder = probe_folder("close");
    {
        Probe probe(folder);
        probe.request("wait-load");
        probe.eval(R"(
            const bridge = window.__ZENTROVALE_IPC__;
            bridge.beforeClose(() => new Promise(() => {}));
            bridge.beforeClose(async () => {
              await new Promise((r) => setTimeout(r, 300));
              await bridge.invoke('probe_note', '{"text": "stored"}');
            });
            const drop = bridge.beforeClose(() => bridge.invoke('probe_note', '{"text": "dropped"}'));
            drop();)");
        probe.request("close");
        ASSERT_TRUE(probe.ended()) << probe.log();
        const std::string log = probe.log();
        EXPECT_NE(log.find("note: stored"), std::string::npos) << log;
        EXPECT_EQ(log.find("note: dropped"), std::string::npos) << log;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Pictures of `count` distinct colours, 320 x 180, as PNG files in `folder`.
void write_pictures(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        image::RgbaImage picture{320, 180, std::vector<std::uint8_t>(320 * 180 * 4, 255)};
        for (std::size_t p = 0; p < picture.pixels.size(); p += 4) {
            picture.pixels[p] = static_cast<std::uint8_t>(i * 5);
            picture.pixels[p + 1] = static_cast<std::uint8_t>(p / 4 % 256);
        }
        const auto png = image::encode_png(picture).value();
        std::ofstream(folder / ("step_" + std::to_string(100 + i) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

// The privacy check of a guide of 45 pictures, each with an address on it, run from the editor as
// its user runs it: "mask all" masks every finding, one picture after another, and the window still
// answers afterwards.
TEST(PrivacyCheckInTheWindow, MaskAllOverManyPicturesLeavesThePageAnswering) {
    constexpr int kPictures = 45;
    const auto folder = probe_folder("privacy-check");
    write_pictures(folder / "pictures", kPictures);
    {
        Probe probe(folder, "--built-front-end");
        probe.request("wait-load");
        // The front end sets the library up as it starts; the guide imported then shows after a reload.
        probe.eval(R"(
            const ipc = window.__ZENTROVALE_IPC__;
            while (!JSON.parse(await ipc.invoke('get_app_init_state', '{}')).initialized)
              await new Promise((r) => setTimeout(r, 20));
            await ipc.invoke('import_image_folder_cmd', JSON.stringify({folderPath: ')" +
                   (folder / "pictures").string() + R"(', title: 'privacy', language: 'ja-JP'}));)");
        probe.request("watch-violations");
        const std::string helpers = R"(
            const until = async (found) => { for (;;) { const v = found(); if (v) return v; await new Promise((r) => setTimeout(r, 20)); } };
            const withText = (root, selector, text) => [...root.querySelectorAll(selector)].find((e) => e.textContent.trim() === text);
            const check = () => document.querySelector('[role="dialog"][aria-label="出力前のプライバシーチェック"]');
            const badges = (text) => [...check().querySelectorAll('tbody tr')].filter((row) => row.textContent.includes(text)).length;)";
        EXPECT_EQ(probe.eval(helpers + R"(
            (await until(() => withText(document, 'button', '編集を開く'))).click();
            (await until(() => withText(document, 'button', '確認して出力'))).click();
            await until(() => check() && check().querySelectorAll('tbody tr').length > 0);
            return badges('未処理');)"),
                  std::to_string(kPictures));
        EXPECT_EQ(probe.eval(helpers + R"(
            withText(check(), 'button', '未処理の 45 件を一括ぼかし').click();
            await until(() => badges('ぼかし済み') === 45 && !withText(check(), 'button', '未処理の 45 件を一括ぼかし'));
            const state = JSON.parse(await window.__ZENTROVALE_IPC__.invoke('get_app_init_state', '{}'));
            return [badges('未処理'), state.initialized, window.zvViolations.length];)"),
                  "[0,true,0]")
            << probe.log();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// What another program reads from the desktop's clipboard as `target`, once `ready` accepts it;
// the last reading when none did in time.
std::string clipboard_once(const std::string& target, const std::function<bool(const std::string&)>& ready) {
    std::string read;
    for (const auto until = Clock::now() + kHangGuard; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
        read = run_tool("xclip -o -selection clipboard -t '" + target + "' 2>/dev/null");
        if (ready(read)) break;
    }
    return read;
}

std::function<bool(const std::string&)> equals(const std::string& text) {
    return [text](const std::string& read) { return read == text; };
}

// A guide of two steps, copied through the bridge: the page's guide id, then the copy's answer.
const std::string kCopySteps = R"(
    const {invoke} = await window.zvPage.modules;
    await invoke('complete_initial_setup', {});
    const guide = await invoke('create_guide', {title: 'clipboard', mode: 'how_to', language: 'ja-JP'});
    const step = (id, instruction) => ({type: 'step', id, text: {'ja-JP': {instruction, edited: false}},
        action: {type: 'manual', timestamp: '2026-01-01T00:00:00+00:00'}, notes: [], captures: []});
    guide.items = [step('s1', '設定を開く'), step('s2', '保存する')];
    await invoke('save_guide', {guide});
    const {token} = await invoke('issue_privacy_check_token', {guideId: guide.guideId, acknowledgeWarnings: true});
    window.zvCopy = (stepIds) => invoke('copy_steps_to_clipboard',
        {guideId: guide.guideId, stepIds, format: 'rich_html', privacyCheckToken: token});
    return await window.zvCopy([]);)";

// Copies reach the desktop's clipboard, where other programs read them as HTML and as UTF-8 text
// for as long as the window serves them, whichever thread copied.
TEST(DesktopClipboard, OtherProgramsReadTheCopiedStepsAsHtmlAndText) {
    const auto folder = probe_folder("clipboard");
    {
        Probe probe(folder);
        probe.request("wait-load");
        ASSERT_EQ(probe.eval(kCopySteps), R"({"copied":true})");
        // The toolkit ends text/plain lines with CR LF.
        const struct {
            const char* target;
            std::string text;
        } texts[] = {{"UTF8_STRING", "1. 設定を開く\n2. 保存する"},
                     {"text/plain;charset=utf-8", "1. 設定を開く\r\n2. 保存する"}};
        for (const auto& [target, text] : texts) EXPECT_EQ(clipboard_once(target, equals(text)), text) << target;
        // Plain HTML: the page itself, without the offset header Windows readers take.
        const auto html = clipboard_once("text/html", [](const std::string& read) { return !read.empty(); });
        EXPECT_TRUE(html.starts_with("<!doctype html>")) << html.substr(0, 80);
        EXPECT_NE(html.find("保存する"), std::string::npos);
        EXPECT_EQ(html.find("StartHTML"), std::string::npos);

        // A second copy replaces the first, and one from a worker thread waits for the window.
        ASSERT_EQ(probe.eval("return await window.zvCopy(['s2']);"), R"({"copied":true})");
        EXPECT_EQ(clipboard_once("UTF8_STRING", equals("1. 保存する")), "1. 保存する");
        EXPECT_EQ(probe.eval("const {invoke} = await window.zvPage.modules;"
                             " return await invoke('probe_copy_from_worker', {text: 'ワーカー'});"),
                  "null");
        EXPECT_EQ(clipboard_once("UTF8_STRING", equals("ワーカー")), "ワーカー");
        EXPECT_EQ(clipboard_once("text/html", equals("<p>ワーカー</p>")), "<p>ワーカー</p>");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A scan answers every whole frame as a PNG data URL, and the chosen rows go back whole to build the
// guide: for a full-HD recording that changes all the time both messages are tens of megabytes, and
// both must cross the bridge in one piece.
TEST(VideoImportThroughTheBridge, WholeFrameCandidatesCrossBothWays) {
    const auto folder = probe_folder("video-import");
    const auto clip = folder / "changing.mp4";
    // Ten seconds of colour noise at one frame a second: every sampled frame is a new scene, and noise
    // is what PNG compresses worst.
    run_tool(
        "ffmpeg -nostdin -v error -y -f lavfi -i "
        "\"nullsrc=s=1920x1080:r=1:d=10,format=yuv444p,geq=lum='random(1)*255':cb='random(2)*255':cr='random(3)*255'\" "
        "-c:v libx264 -preset ultrafast -crf 35 -pix_fmt yuv444p " +
        clip.string());
    ASSERT_TRUE(std::filesystem::exists(clip));
    {
        Probe probe(folder);
        probe.request("wait-load");
        const std::string round_trip = R"(
            const ipc = window.__ZENTROVALE_IPC__;
            await ipc.invoke('complete_initial_setup', '{}');
            const scan = await ipc.invoke('extract_video_scene_candidates', JSON.stringify({filePath: ')" +
                                       clip.string() + R"('}));
            const {candidates} = JSON.parse(scan);
            const request = JSON.stringify({title: 'noise', language: 'ja-JP', candidates});
            const guide = JSON.parse(await ipc.invoke('import_video_frames_as_guide', request));
            const wholeFrames = candidates.every((c) => c.width === 1920 && c.height === 1080 && c.thumbnailDataUrl.startsWith('data:image/png;base64,'));
            return [scan.length, request.length, candidates.length, wholeFrames, guide.items.length];)";
        const auto answer = probe.eval(round_trip);
        long scan_bytes = 0, request_bytes = 0, candidates = 0, steps = 0;
        char whole_frames[6] = {};
        ASSERT_EQ(std::sscanf(answer.c_str(), "[%ld,%ld,%ld,%5[a-z],%ld]", &scan_bytes, &request_bytes, &candidates,
                              whole_frames, &steps),
                  5)
            << answer;
        EXPECT_EQ(candidates, 10);
        EXPECT_STREQ(whole_frames, "true");
        EXPECT_EQ(steps, candidates);
        // Colour noise gives about 8 MB of data URL a frame.
        EXPECT_GT(scan_bytes, 60'000'000);
        EXPECT_GT(request_bytes, 60'000'000);
        ::testing::Test::RecordProperty("video_scan_answer_bytes", std::to_string(scan_bytes));
        std::cout << "video scan answer: " << scan_bytes << " bytes, import request: " << request_bytes << " bytes\n";
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace zv::test
