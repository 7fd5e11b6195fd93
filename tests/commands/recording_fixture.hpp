#pragma once
// Recording over the fake desktop: a 320 x 200 display, a foreground window, a scripted control
// under the pointer and text recognition, and a real vault holding the guide being recorded.
// Tests wait for the step events a recording announces, never for a guessed time, and the control
// lookup may take up to the hang guard: the fake answers at once, but a loaded machine may be slow
// to run the lookup's thread. Its own time limit is tested with a fake that holds its answer.

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "commands/recording/recording_texts.hpp"
#include "model/guide.hpp"
#include "storage/guides.hpp"
#include "support/fake_shell.hpp"
#include "support/hang_guard.hpp"
#include "support/sample_guide.hpp"
#include "vault_states.hpp"

namespace zv::commands {

// The foreground window changes from one event to the next as the test scripts it: each look at
// the foreground takes the next window of the script, and the last one stays. A click goes to the
// window under the pointer when the test sets one, else to the scripted foreground window.
class ScriptedDesktop final : public platform::DesktopWindows {
public:
    explicit ScriptedDesktop(const platform::DesktopWindows& programs) : programs_(programs) {}

    void script(std::vector<platform::DesktopWindow> windows) {
        std::lock_guard lock(mutex_);
        script_ = std::move(windows);
        next_ = 0;
    }
    std::optional<platform::DesktopWindow> foreground_window() const override {
        std::lock_guard lock(mutex_);
        if (script_.empty()) return std::nullopt;
        const auto& window = script_[std::min(next_, script_.size() - 1)];
        ++next_;
        return window;
    }
    void point_at(std::optional<platform::DesktopWindow> window) {
        std::lock_guard lock(mutex_);
        under_pointer_ = std::move(window);
    }
    std::optional<platform::DesktopWindow> window_at(std::int32_t, std::int32_t) const override {
        {
            std::lock_guard lock(mutex_);
            if (under_pointer_) return under_pointer_;
        }
        return foreground_window();
    }
    std::vector<platform::DesktopWindow> top_level_windows() const override { return {}; }
    std::optional<std::uint64_t> desktop_icon_view() const override { return std::nullopt; }
    std::optional<std::string> process_image_path(std::uint32_t process_id) const override {
        return programs_.process_image_path(process_id);
    }
    void set_window_shown(std::uint64_t, bool) override {}

private:
    const platform::DesktopWindows& programs_;
    mutable std::mutex mutex_;
    std::vector<platform::DesktopWindow> script_;
    std::optional<platform::DesktopWindow> under_pointer_;
    mutable std::size_t next_ = 0;
};

inline constexpr std::uint64_t kLookupMs = std::chrono::milliseconds(zv::test::kHangGuard).count();

class RecordingTest : public VaultCommandTest {
protected:
    static constexpr std::uint64_t kWindowHandle = 0x2a;
    static constexpr std::uint32_t kProcessId = 77;

    static constexpr std::uint32_t kExcludedProcessId = 78;
    static constexpr std::uint32_t kCalculatorProcessId = 79;

    void SetUp() override {
        VaultCommandTest::SetUp();
        screen.monitor_list = {platform::MonitorArea{{0, 0, 320, 200}, true}};
        windows.process_paths[kProcessId] = "/usr/bin/notepad.exe";
        windows.process_paths[kExcludedProcessId] = "/opt/keepass/KeePass.exe";
        windows.foreground = window("Notepad");
        desktop.script({window("Notepad")});
        environment.variables[std::string(recording_texts::kControlLookupVariable)] = std::to_string(kLookupMs);
    }

    static platform::DesktopWindow window(std::string title, std::uint32_t process_id = kProcessId) {
        return platform::DesktopWindow{kWindowHandle, true, std::move(title), platform::WindowRect{0, 0, 320, 200},
                                       process_id};
    }

    // The control under the pointer; no rectangle when `bounds` is none.
    void control_at(std::optional<platform::ScreenExtents> bounds, bool password = false, std::string name = "Save") {
        accessibility->element =
            platform::AccessibleElement{std::move(name), platform::ControlKind::button, bounds, password};
    }

    ScriptedDesktop desktop{windows};

    // A guide already holding the sample guide's items, stored in the open vault.
    model::GuideDocument store_guide_with_items(AppState& state) {
        model::GuideDocument guide = fixtures::make_sample_guide();
        EXPECT_TRUE(storage::store_guide(**state.vault_handle->lock(), guide, clock));
        return guide;
    }

    model::GuideDocument stored_guide(AppState& state, const std::string& guide_id) {
        auto loaded = storage::load_guide(**state.vault_handle->lock(), guide_id);
        EXPECT_TRUE(loaded);
        return loaded ? std::move(loaded).value() : model::GuideDocument{};
    }

    // The steps appended after the first `existing` items.
    static std::vector<model::StepItem> new_steps(const model::GuideDocument& guide, std::size_t existing) {
        std::vector<model::StepItem> steps;
        for (std::size_t i = existing; i < guide.items.size(); ++i) {
            if (const auto* step = std::get_if<model::StepItem>(&guide.items[i].value)) steps.push_back(*step);
        }
        return steps;
    }
};

}  // namespace zv::commands
