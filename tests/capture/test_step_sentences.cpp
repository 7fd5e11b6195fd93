/*
 * Checks the sentences written for recorded steps (key presses, clicks, typing, clicks on a label)
 * and the functions that read a label or a typed text back out of such a sentence. Expected
 * sentences are spelled out in full, so a changed blank or bracket in a template fails here.
 * Writing and reading back depend on the same wording: a template that changes must still let the
 * typed text be found again, which the last test tries for each language in kLanguageTemplates and
 * for en-US.
 */
#include "capture/step_sentences.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace zv::capture {
namespace {

using std::nullopt;
using Text = std::optional<std::string>;

TEST(StepSentences, LanguageTagsMatchExactlyOrFallBackToEnglish) {
    EXPECT_EQ(lookup_step_templates("ja-JP").click_target, "{win} の [{target}] をクリックします。");
    EXPECT_EQ(lookup_step_templates("he-IL").key_press, "לחץ על [{key}].");
    // Neither a bare "ja" nor the lower-case "ja-jp" finds the Japanese set: there is no prefix
    // match and no case folding.
    for (const char* tag : {"en-US", "en-GB", "en", "ja", "ja-jp", "xx-XX", ""}) {
        // Comparing addresses shows that the fallback hands out the one shared English set, not an
        // equal copy.
        EXPECT_EQ(&lookup_step_templates(tag), &kEnglishTemplates) << tag;
    }
}

// Every slot of every language carries exactly the placeholders its use fills in.
TEST(StepSentences, EverySetHasThePlaceholdersOfEachSlot) {
    using Slot = std::string_view StepTemplateSet::*;
    // A placeholder missing from this list is not looked for in any slot, so a new one has to be
    // added here as well as in the table below.
    const std::array<std::string_view, 6> all = {"{win}", "{target}", "{x}", "{y}", "{key}", "{text}"};
    const std::array<std::pair<Slot, std::set<std::string_view>>, 8> slots{{
        {&StepTemplateSet::click_target, {"{win}", "{target}"}},
        {&StepTemplateSet::right_click_target, {"{win}", "{target}"}},
        {&StepTemplateSet::double_click_target, {"{win}", "{target}"}},
        {&StepTemplateSet::click_position, {"{win}", "{x}", "{y}"}},
        {&StepTemplateSet::right_click_position, {"{win}", "{x}", "{y}"}},
        {&StepTemplateSet::double_click_position, {"{win}", "{x}", "{y}"}},
        {&StepTemplateSet::key_press, {"{key}"}},
        {&StepTemplateSet::typing, {"{win}", "{target}", "{text}"}},
    }};
    // kEnglishTemplates is an object of its own outside the table, so looping over
    // kLanguageTemplates alone would leave it unchecked.
    std::vector<std::pair<std::string_view, const StepTemplateSet*>> sets = {{"English", &kEnglishTemplates}};
    for (const auto& language : kLanguageTemplates) sets.emplace_back(language.tag, &language.set);

    for (const auto& [tag, set] : sets) {
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const std::string_view text = set->*slots[slot].first;
            for (const std::string_view placeholder : all) {
                const bool expected = slots[slot].second.contains(placeholder);
                // Comparing found with expected catches both mistakes: a {target} lost in
                // translation, and a stray {win} in a key_press text that nothing would fill.
                EXPECT_EQ(text.find(placeholder) != std::string_view::npos, expected)
                    << tag << " slot " << slot + 1 << " " << placeholder;
            }
        }
    }
}

TEST(StepSentences, KeyPresses) {
    EXPECT_EQ(describe_key_press("ja-JP", "Enter"), "「Enter」キーを押します。");
    EXPECT_EQ(describe_key_press("en-US", "Enter"), "Press [Enter].");
    EXPECT_EQ(describe_key_press("th-TH", "F5"), "กดปุ่ม [F5]");
    // The key name goes in as it stands, in Latin letters whatever the language around it.
    EXPECT_EQ(describe_key_press("tr-TR", "Ctrl+S"), "[Ctrl+S] tuşuna basın.");
}

TEST(StepSentences, ClicksOfTheBuiltInLanguages) {
    // A usable name picks the sentence with the element and leaves the coordinates out, so 1, 2
    // shows up in none of those rows. A missing name, or one made only of blanks such as a space
    // and U+3000, picks the position form even when a control type is given. English prints the
    // control type unchanged, or "element" without one; Japanese has its own words, and 項目 serves
    // both ListItem and no type.
    const struct {
        const char* language;
        const char* action;
        Text name;
        Text control;
        std::int32_t x, y;
        const char* sentence;
    } cases[] = {
        {"en-US", "left_click", "Save", "Button", 1, 2, "Click the [Save] Button in Notepad."},
        {"en-US", "left_click", "OK", nullopt, 1, 2, "Click the [OK] element in Notepad."},
        {"en-US", "double_click", "a.txt", "ListItem", 1, 2, "Double-click the [a.txt] ListItem in Notepad."},
        {"en-US", "right_click", nullopt, nullopt, 640, 380, "Right-click position (640, 380) in Notepad."},
        {"en-US", "left_click", " \u3000", "Button", -5, 7, "Click position (-5, 7) in Notepad."},
        {"ja-JP", "left_click", "保存", "Button", 1, 2, "Notepad の [保存] ボタンをクリックします。"},
        {"ja-JP", "double_click", "名前", "Edit", 1, 2, "Notepad の [名前] 入力欄をダブルクリックします。"},
        {"ja-JP", "left_click", "ファイル", "MenuItem", 1, 2, "Notepad の [ファイル] メニュー項目をクリックします。"},
        {"ja-JP", "left_click", "x", "ListItem", 1, 2, "Notepad の [x] 項目をクリックします。"},
        {"ja-JP", "left_click", "x", nullopt, 1, 2, "Notepad の [x] 項目をクリックします。"},
        {"ja-JP", "right_click", nullopt, "Button", 640, 380, "Notepad の (640, 380) の位置を右クリックします。"},
        // Only the exact action texts choose a form; anything else is a plain click.
        {"ja-JP", "Right_Click", nullopt, nullopt, 0, 0, "Notepad の (0, 0) の位置をクリックします。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_click(c.language, c.action, "Notepad", c.name, c.control, c.x, c.y), c.sentence)
            << c.sentence;
    }
}

TEST(StepSentences, ClicksOfOtherLanguagesUseTheTemplatesWithoutTheKind) {
    // Only the exact tag en-US gets the English wording with the control type; en-GB takes the
    // plain template, so "Button" is dropped.
    EXPECT_EQ(describe_click("en-GB", "left_click", "Dialog", "OK", "Button", 0, 0), "Click [OK] in Dialog.");
    EXPECT_EQ(describe_click("de-DE", "left_click", "Editor", "OK", "Button", 0, 0), "Klicken Sie in Editor auf [OK].");
    EXPECT_EQ(describe_click("fr-FR", "right_click", "Bloc", "OK", nullopt, 0, 0),
              "Faites un clic droit sur [OK] dans Bloc.");
    // A name of just a tab counts as blank, so the position is given instead.
    EXPECT_EQ(describe_click("ko-KR", "double_click", "메모장", "\t", "Button", 10, -20),
              "메모장의 (10, -20) 위치를 더블 클릭합니다.");
    EXPECT_EQ(describe_click("xx-XX", "left_click", "Explorer", nullopt, nullopt, -200, 15),
              "Click position (-200, 15) in Explorer.");
    // Both ends of the signed 32-bit range must print in full. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(fill_click_template("zh-CN", "right_click", "记事本", nullopt, 2147483647, -2147483647 - 1),
              "在 记事本 中右键点击位置 (2147483647, -2147483648)。");
}

TEST(StepSentences, PlaceholdersAreFilledOneAfterTheOther) {
    // A window title holding a later placeholder has it filled; an inserted target is not searched again.
    EXPECT_EQ(fill_click_template("en-US", "left_click", "T {target}", "{win}{target}", 0, 0),
              "Click [{win}{target}] in T {win}{target}.");
    // The same order at work: the title puts {x}{y} into the sentence before the numbers are
    // filled in, so it ends as 34.
    EXPECT_EQ(fill_click_template("en-US", "left_click", "{x}{y}", nullopt, 3, 4), "Click position (3, 4) in 34.");
    // The typed text goes in after the title, so a {win} that the user typed is kept as typed.
    EXPECT_EQ(fill_typing_template("en-US", "W", "F", "{text} {win}"), "Type \"{text} {win}\" into [F] (W).");
}

TEST(StepSentences, TypingNamesTextBoxWhenTheTargetIsBlank) {
    EXPECT_EQ(fill_typing_template("ja-JP", "メモ帳", nullopt, "abc"), "メモ帳 の [TextBox] に「abc」と入力します。");
    EXPECT_EQ(fill_typing_template("fr-FR", "Bloc", " ", "abc"), "Saisissez « abc » dans [TextBox] (Bloc).");
    // Blanks only decide whether the target counts as empty; a target with other characters keeps
    // its outer blanks.
    EXPECT_EQ(fill_typing_template("de-DE", "Editor", " Name ", "x"), "Geben Sie \"x\" in [ Name ] (Editor) ein.");
}

TEST(StepSentences, LabelledClicks) {
    // Unlike a typing target, a label loses the blanks and line breaks around it.
    EXPECT_EQ(describe_labelled_click("en-US", "left_click", " Save\n"), "Clicked [Save].");
    EXPECT_EQ(describe_labelled_click("en-US", "right_click", "Save"), "Right-clicked [Save].");
    EXPECT_EQ(describe_labelled_click("ja-JP", "double_click", "保存"), "「保存」をダブルクリックします。");
    // Languages other than en-US get the Japanese sentence here, en-GB included, so the reader of
    // labels must expect it for them too.
    EXPECT_EQ(describe_labelled_click("fr-FR", "left_click", "Enregistrer"), "「Enregistrer」をクリックします。");
    EXPECT_EQ(describe_labelled_click("en-GB", "right_click", "OK"), "「OK」を右クリックします。");
}

// The label is found again only in the sentence the language and the action give it.
TEST(StepSentences, TheLabelOfALabelledClicksSentence) {
    // Each row without a label breaks one condition: the sentence of another action, of another
    // language or of an ordinary click, an empty label, or more text after the end.
    const struct {
        const char* language;
        const char* action;
        const char* sentence;
        std::optional<std::string> label;
    } cases[] = {
        {"ja-JP", "left_click", "「Contact: a@b.jp」をクリックします。", "Contact: a@b.jp"},
        {"ja-JP", "double_click", "「保存」をダブルクリックします。", "保存"},
        {"fr-FR", "left_click", "「Enregistrer」をクリックします。", "Enregistrer"},
        {"en-US", "right_click", "Right-clicked [Save].", "Save"},
        {"ja-JP", "right_click", "「保存」をクリックします。", std::nullopt},  // another action's
        {"en-US", "left_click", "「Save」をクリックします。", std::nullopt},
        {"en-US", "left_click", "Click the [Save] button in Notepad.", std::nullopt},
        {"ja-JP", "left_click", "メモ帳 の [保存] ボタンをクリックします。", std::nullopt},
        {"ja-JP", "left_click", "「」をクリックします。", std::nullopt},
        {"ja-JP", "left_click", "「保存」をクリックします。続けて入力します。", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelled_click_label(c.language, c.action, c.sentence), c.label) << c.sentence;
        if (c.label) {
            // Writing the sentence again from the label found must give the same text, so reading
            // and writing cannot drift apart.
            EXPECT_EQ(describe_labelled_click(c.language, c.action, *c.label), c.sentence);
        }
    }
}

// The typed text is found again in the typing sentence of every language, whatever the window and
// the target are called, and in no other sentence.
TEST(StepSentences, TheTypedTextOfATypingSentence) {
    // en-US is added by hand because the table holds only the other languages' sets.
    std::vector<std::string> languages = {"en-US"};
    for (const auto& language : kLanguageTemplates) languages.emplace_back(language.tag);
    for (const auto& language : languages) {
        // Awkward texts on purpose: an empty one, blanks at both ends, and one holding "] に「", the
        // very characters that stand before the text in the Japanese sentence. Splitting at their
        // last occurrence instead of the first would cut that text short.
        for (const char* typed : {"a.ishikawa@hinode-butsuryu.jp", "", " 03 1234 5678 ", "「」 ] に「 (x)"}) {
            const std::string sentence =
                fill_typing_template(language, "問い合わせフォーム (Web)", "メール [1]", typed);
            // For the empty text the result must be an empty string, not nullopt, which means that
            // the sentence is no typing sentence.
            EXPECT_EQ(typed_text_of_sentence(language, sentence), typed) << sentence;
        }
    }
    // The whole sentence has to fit: one row differs from a real one only by text added after it,
    // another only by its missing final full stop.
    const struct {
        const char* language;
        const char* sentence;
    } others[] = {
        {"ja-JP", "メモ帳 の [保存] ボタンをクリックします。"},
        {"ja-JP", "「Enter」キーを押します。"},
        {"ja-JP", "メモ帳 の [TextBox] に「abc」と入力します。続けて保存します。"},
        {"en-US", "Type \"abc\" into [TextBox] (Notepad)"},
        {"en-US", "メモ帳 の [TextBox] に「abc」と入力します。"},  // another language's sentence
        {"ja-JP", "Type \"abc\" into [TextBox] (Notepad)."},
    };
    for (const auto& other : others)
        EXPECT_EQ(typed_text_of_sentence(other.language, other.sentence), nullopt) << other.sentence;
}

}  // namespace
}  // namespace zv::capture
