#pragma once
// The wheel, the preview border and the region overlay as the test scripts them: each records what
// it was asked to do, and the overlay replays a list of inputs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/preview_border.hpp"
#include "platform/region_overlay.hpp"
#include "platform/wheel_input.hpp"

namespace zv::test {

class FakeWheelInput final : public platform::WheelInput {
public:
    std::vector<unsigned> turns;                // notches of each call
    std::function<void(unsigned)> on_turn;      // e.g. scrolls a fake screen's content
    void scroll_down(unsigned notches) override {
        turns.push_back(notches);
        if (on_turn) on_turn(notches);
    }
};

class FakePreviewBorder final : public platform::PreviewBorder {
public:
    std::vector<std::optional<platform::WindowRect>> calls;  // a show's area; none for a hide
    void show(const platform::WindowRect& area) override { calls.emplace_back(area); }
    void hide() override { calls.emplace_back(std::nullopt); }
};

class FakeRegionOverlay final : public platform::RegionOverlay {
public:
    std::vector<platform::OverlayInput> script;  // handed over in order until a view closes
    std::optional<std::string> failure;
    std::function<void()> while_open;            // runs before the first input

    std::optional<platform::ScreenArea> area_seen;
    platform::ScreenPixels dimmed_seen;
    std::vector<platform::OverlayView> views;

    Result<void, std::string> run(const platform::ScreenArea& area, const platform::ScreenPixels&,
                                  const platform::ScreenPixels& dimmed,
                                  const platform::OverlayHandler& handler) override {
        if (failure) return unexpected(*failure);
        area_seen = area;
        dimmed_seen = dimmed;
        if (while_open) while_open();
        for (const auto& input : script) {
            views.push_back(handler(input));
            if (views.back().closed) break;
        }
        return {};
    }
};

}  // namespace zv::test
