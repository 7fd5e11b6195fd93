/*
 * Checks that the captions, the sentence flag and the text drawing used by an export belong to one
 * thread and are put back when a scope ends. Scopes set the state on the test's own thread, and a
 * snapshot taken on a fresh thread shows what is visible there. The tests run one after another on
 * a shared thread, so each one has to leave the state as it found it.
 */
#include "exporter/export_context.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/fake_text_drawing.hpp"

namespace zv::exporter {
namespace {

struct ThreadView {
    bool has_captions;
    bool sentences_off;
    const platform::TextDrawing* drawing;
};

ThreadView view_of_this_thread() {
    return {current_caption_map() != nullptr, export_caption_flag(), &export_text_drawing()};
}

ThreadView view_of_new_thread() {
    ThreadView view{};
    // Joining before the return keeps the captured reference valid and makes the other thread's
    // write visible here.
    std::thread([&] { view = view_of_this_thread(); }).join();
    return view;
}

TEST(ExportContext, ANewThreadShowsSentencesWithoutCaptionsInSystemText) {
    ExportStateScope export_scope(CaptionMap{{"images/a.png", "Open"}}, true);
    const test::FakeTextDrawing fake;
    // The fake is declared first so that it outlives this scope, which hands out its address.
    TextDrawingScope text_scope(fake);

    const ThreadView fresh = view_of_new_thread();
    EXPECT_FALSE(fresh.has_captions);
    EXPECT_FALSE(fresh.sentences_off);
    EXPECT_EQ(fresh.drawing, &platform::system_text_drawing());
    EXPECT_EQ(&export_text_drawing(), &fake);
}

TEST(ExportContext, ScopesRestoreThePreviousStateOnEveryPath) {
    ExportStateScope outer(CaptionMap{{"images/a.png", "Outer"}}, false);
    try {
        ExportStateScope inner(CaptionMap{{"images/a.png", "Inner"}}, true);
        ASSERT_NE(current_caption_map(), nullptr);
        EXPECT_EQ(current_caption_map()->at("images/a.png"), "Inner");
        EXPECT_TRUE(export_caption_flag());
        // Unwinding destroys inner before the handler runs, so the checks below see the state of
        // outer.
        throw std::runtime_error("writer failed half way");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(current_caption_map(), nullptr);
    EXPECT_EQ(current_caption_map()->at("images/a.png"), "Outer");
    EXPECT_FALSE(export_caption_flag());

    {
        // An absent map hides the outer one instead of letting it show through.
        ExportStateScope without_band(std::nullopt, false);
        EXPECT_EQ(current_caption_map(), nullptr);
    }
    EXPECT_NE(current_caption_map(), nullptr);
}

TEST(ExportContext, SetAndRestoreHandTheSlotBack) {
    auto previous = set_caption_map(CaptionMap{{"images/b.png", "Click"}});
    EXPECT_FALSE(previous);
    EXPECT_EQ(current_caption_map()->at("images/b.png"), "Click");
    // Putting back the empty previous value clears the slot.
    restore_caption_map(std::move(previous));
    EXPECT_EQ(current_caption_map(), nullptr);
}

}  // namespace
}  // namespace zv::exporter
