#pragma once
// The click-through demo: one self-contained page showing each step's picture with a hotspot over
// the place to click; clicking it advances. A practice mode hides the hotspot and counts misses.

#include <string>
#include <vector>

#include "exporter/export_context.hpp"
#include "model/command_results.hpp"
#include "model/guide.hpp"

namespace zv::exporter {

// One demo step per top-level step with a capture (its first one), numbered among all top-level
// steps. A picture that is missing or cannot be rendered leaves the data URL empty.
std::vector<model::DemoStep> build_demo_steps(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const RenderContext& render);

// The steps as compact JSON that no guide text can end a script element with: every "</" is
// written "<\/", and the "<" of every "<!--" as "\u003C" (after a comment opener, a "<script" in
// the text would keep the page's own end tag from closing the script). "[]" when a number cannot be
// written.
std::string demo_steps_script_text(const std::vector<model::DemoStep>& steps);

// The whole page. Never fails. It holds "</body>" exactly once, where a packager may add a script.
std::string render_demo_html(const model::GuideDocument& guide, const StoredPictures& pictures,
                             const RenderContext& render);

}  // namespace zv::exporter
