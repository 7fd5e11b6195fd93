#pragma once
// The click-through demo: one self-contained page showing each step's picture with a hotspot over
// the place to click; clicking it advances. A practice mode hides the hotspot and counts misses.

#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/html/html_page.hpp"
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

// The whole page. Never fails. It holds "</body>" exactly once.
std::string render_demo_html(const model::GuideDocument& guide, const StoredPictures& pictures,
                             const RenderContext& render);

// The same page handed to `emit` in pieces as it is made (the head with the first step, then a step
// at a time, then the rest), for a writer that passes it on without holding it whole; stops when
// `emit` returns false. `before_body_end` goes just before the "</body>", where a packager adds
// its script.
void write_demo_html(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                     const RenderContext& render, std::string_view before_body_end = {});

}  // namespace zv::exporter
