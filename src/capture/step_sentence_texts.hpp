/*
 * Holds the wording of step sentences as constant data, with no logic. There are two sources:
 * whole-sentence templates with placeholders, one set per language tag plus an English fallback,
 * and short pieces from which the Japanese and American English click sentences are joined.
 * Key-press and typing sentences have just the template form. The sets are filled by position, so
 * the member order of StepTemplateSet and the order of the strings in each set must stay the same.
 * The views point at string literals, which live as long as the program, so they can be kept
 * without copying.
 */
#pragma once
// Fixed texts of the step sentences: the sentence templates of every guide language and the
// built-in click wordings of Japanese and American English.

#include <array>
#include <string_view>

namespace zv::capture {

// The eight sentence templates of one language. Placeholders are the literal texts "{win}",
// "{target}", "{x}", "{y}", "{key}" and "{text}"; nothing else in a template is interpreted.
struct StepTemplateSet {
    // First of eight strings that are matched by position: swapping two members still compiles but
    // puts the wrong sentence in every language. With "Save" and "Settings" the English form reads
    // "Click [Save] in Settings."; the square brackets belong to the template, so the value comes
    // without them.
    std::string_view click_target;          // {win}, {target}
    // Not derivable from the plain click form. German, for one, writes "mit der rechten Maustaste"
    // here but "Rechtsklick" in the position form, so each string has to be edited by itself.
    std::string_view right_click_target;    // {win}, {target}
    // Closes the group that names a target. The order click, right-click, double-click is repeated
    // by the position group and by the verb arrays further down.
    std::string_view double_click_target;   // {win}, {target}
    // Has no {target}, so it suits a click known just by its coordinates: 120 and 45 give "Click
    // position (120, 45) in Settings." The parentheses and the comma are part of the template.
    std::string_view click_position;        // {win}, {x}, {y}
    // May be shorter than the plain form: Spanish says "en la posición" for a click but just "en"
    // before the coordinates here.
    std::string_view right_click_position;  // {win}, {x}, {y}
    // As in the other two position forms, the coordinates stand as "({x}, {y})" in every set, the
    // right-to-left languages included.
    std::string_view double_click_position; // {win}, {x}, {y}
    // Names no window, so the key is the one value needed: "Enter" gives "Press [Enter]." Japanese
    // puts the key in corner quotes instead of square brackets.
    std::string_view key_press;             // {key}
    // The order of the values differs by language: English writes text, target, window, while
    // Japanese writes window, target, text. Replacement therefore has to go by placeholder name,
    // not by position. The quotation marks are also the template's own, such as « » in French.
    std::string_view typing;                // {win}, {target}, {text}
};

// One row of the language table. The set is stored in the row itself, so a row is complete without
// any other object.
struct LanguageTemplates {
    // Needs language and region in this exact spelling: "de" or "de-de" does not equal "de-DE" and
    // so ends up with the English set.
    std::string_view tag;  // matched exactly, case included
    StepTemplateSet set;
};

// Stands in seven of the eight templates, all but key_press. The braces are part of the constant,
// and a changed spelling here must be repeated in all 25 sets, or the raw placeholder stays in the
// sentence.
inline constexpr std::string_view kWindowPlaceholder = "{win}";
// Stands in the three target forms and in typing, with square brackets around it in every set.
inline constexpr std::string_view kTargetPlaceholder = "{target}";
// Found in the three position forms and nowhere else, always together with {y}.
inline constexpr std::string_view kXPlaceholder = "{x}";
// Follows {x} in every position form, so swapping the two values would give a well-formed sentence
// with the wrong place.
inline constexpr std::string_view kYPlaceholder = "{y}";
// Found in key_press alone, where it is the one placeholder.
inline constexpr std::string_view kKeyPlaceholder = "{key}";
// Found in typing alone. No placeholder is contained in another one, since each ends with its own
// brace, so searching for {text} cannot hit part of {target}.
inline constexpr std::string_view kTextPlaceholder = "{text}";

// Every language tag without a set of its own, "en-US" included.
inline constexpr StepTemplateSet kEnglishTemplates{
    "Click [{target}] in {win}.",
    "Right-click [{target}] in {win}.",
    "Double-click [{target}] in {win}.",
    "Click position ({x}, {y}) in {win}.",
    "Right-click position ({x}, {y}) in {win}.",
    "Double-click position ({x}, {y}) in {win}.",
    "Press [{key}].",
    "Type \"{text}\" into [{target}] ({win}).",
};

// Arabic and Hebrew are stored in logical order without direction marks; Thai has no final full stop.
inline constexpr std::array<LanguageTemplates, 24> kLanguageTemplates{{
    {"ja-JP",
     {"{win} の [{target}] をクリックします。", "{win} の [{target}] を右クリックします。",
      "{win} の [{target}] をダブルクリックします。", "{win} の ({x}, {y}) の位置をクリックします。",
      "{win} の ({x}, {y}) の位置を右クリックします。", "{win} の ({x}, {y}) の位置をダブルクリックします。",
      "「{key}」キーを押します。", "{win} の [{target}] に「{text}」と入力します。"}},
    {"de-DE",
     {"Klicken Sie in {win} auf [{target}].", "Klicken Sie in {win} mit der rechten Maustaste auf [{target}].",
      "Doppelklicken Sie in {win} auf [{target}].", "Klicken Sie in {win} auf Position ({x}, {y}).",
      "Rechtsklick in {win} auf Position ({x}, {y}).", "Doppelklick in {win} auf Position ({x}, {y}).",
      "Drücken Sie [{key}].", "Geben Sie \"{text}\" in [{target}] ({win}) ein."}},
    {"fr-FR",
     {"Cliquez sur [{target}] dans {win}.", "Faites un clic droit sur [{target}] dans {win}.",
      "Double-cliquez sur [{target}] dans {win}.", "Cliquez à la position ({x}, {y}) dans {win}.",
      "Faites un clic droit à la position ({x}, {y}) dans {win}.",
      "Double-cliquez à la position ({x}, {y}) dans {win}.", "Appuyez sur [{key}].",
      "Saisissez « {text} » dans [{target}] ({win})."}},
    {"es-ES",
     {"Haga clic en [{target}] en {win}.", "Haga clic derecho en [{target}] en {win}.",
      "Haga doble clic en [{target}] en {win}.", "Haga clic en la posición ({x}, {y}) en {win}.",
      "Haga clic derecho en ({x}, {y}) en {win}.", "Haga doble clic en ({x}, {y}) en {win}.", "Presione [{key}].",
      "Escriba \"{text}\" en [{target}] ({win})."}},
    {"it-IT",
     {"Fai clic su [{target}] in {win}.", "Fai clic con il tasto destro su [{target}] in {win}.",
      "Fai doppio clic su [{target}] in {win}.", "Fai clic nella posizione ({x}, {y}) in {win}.",
      "Fai clic destro in ({x}, {y}) in {win}.", "Fai doppio clic in ({x}, {y}) in {win}.", "Premi [{key}].",
      "Inserisci \"{text}\" in [{target}] ({win})."}},
    {"pt-BR",
     {"Clique em [{target}] em {win}.", "Clique com o botão direito em [{target}] em {win}.",
      "Clique duas vezes em [{target}] em {win}.", "Clique na posição ({x}, {y}) em {win}.",
      "Clique com o botão direito em ({x}, {y}) em {win}.", "Clique duas vezes em ({x}, {y}) em {win}.",
      "Pressione [{key}].", "Digite \"{text}\" em [{target}] ({win})."}},
    {"nl-NL",
     {"Klik op [{target}] in {win}.", "Klik met de rechtermuisknop op [{target}] in {win}.",
      "Dubbelklik op [{target}] in {win}.", "Klik op positie ({x}, {y}) in {win}.",
      "Rechtsklik op positie ({x}, {y}) in {win}.", "Dubbelklik op positie ({x}, {y}) in {win}.", "Druk op [{key}].",
      "Typ \"{text}\" in [{target}] ({win})."}},
    {"pl-PL",
     {"Kliknij [{target}] w oknie {win}.", "Kliknij prawym przyciskiem [{target}] w oknie {win}.",
      "Kliknij dwukrotnie [{target}] w oknie {win}.", "Kliknij pozycję ({x}, {y}) w oknie {win}.",
      "Kliknij prawym przyciskiem pozycję ({x}, {y}) w oknie {win}.",
      "Kliknij dwukrotnie pozycję ({x}, {y}) w oknie {win}.", "Naciśnij [{key}].",
      "Wpisz \"{text}\" w polu [{target}] ({win})."}},
    {"cs-CZ",
     {"Klikněte na [{target}] v okně {win}.", "Klikněte pravým tlačítkem na [{target}] v okně {win}.",
      "Dvakrát klikněte na [{target}] v okně {win}.", "Klikněte na pozici ({x}, {y}) v okně {win}.",
      "Klikněte pravým tlačítkem na ({x}, {y}) v okně {win}.", "Dvakrát klikněte na ({x}, {y}) v okně {win}.",
      "Stiskněte [{key}].", "Zadejte \"{text}\" do [{target}] ({win})."}},
    {"ro-RO",
     {"Faceți clic pe [{target}] în {win}.", "Faceți clic dreapta pe [{target}] în {win}.",
      "Faceți dublu clic pe [{target}] în {win}.", "Faceți clic la poziția ({x}, {y}) în {win}.",
      "Faceți clic dreapta la ({x}, {y}) în {win}.", "Faceți dublu clic la ({x}, {y}) în {win}.", "Apăsați [{key}].",
      "Introduceți \"{text}\" în [{target}] ({win})."}},
    {"da-DK",
     {"Klik på [{target}] i {win}.", "Højreklik på [{target}] i {win}.", "Dobbeltklik på [{target}] i {win}.",
      "Klik på position ({x}, {y}) i {win}.", "Højreklik på ({x}, {y}) i {win}.", "Dobbeltklik på ({x}, {y}) i {win}.",
      "Tryk på [{key}].", "Indtast \"{text}\" i [{target}] ({win})."}},
    {"sv-SE",
     {"Klicka på [{target}] i {win}.", "Högerklicka på [{target}] i {win}.", "Dubbelklicka på [{target}] i {win}.",
      "Klicka på position ({x}, {y}) i {win}.", "Högerklicka på ({x}, {y}) i {win}.",
      "Dubbelklicka på ({x}, {y}) i {win}.", "Tryck på [{key}].", "Skriv \"{text}\" i [{target}] ({win})."}},
    {"nb-NO",
     {"Klikk på [{target}] i {win}.", "Høyreklikk på [{target}] i {win}.", "Dobbeltklikk på [{target}] i {win}.",
      "Klikk på posisjon ({x}, {y}) i {win}.", "Høyreklikk på ({x}, {y}) i {win}.",
      "Dobbeltklikk på ({x}, {y}) i {win}.", "Trykk på [{key}].", "Skriv inn \"{text}\" i [{target}] ({win})."}},
    {"fi-FI",
     {"Napsauta kohdetta [{target}] ikkunassa {win}.",
      "Napsauta kohdetta [{target}] hiiren oikealla painikkeella ikkunassa {win}.",
      "Kaksoisnapsauta kohdetta [{target}] ikkunassa {win}.", "Napsauta kohtaa ({x}, {y}) ikkunassa {win}.",
      "Napsauta hiiren oikealla kohtaa ({x}, {y}) ikkunassa {win}.",
      "Kaksoisnapsauta kohtaa ({x}, {y}) ikkunassa {win}.", "Paina [{key}].",
      "Kirjoita \"{text}\" kenttään [{target}] ({win})."}},
    {"uk-UA",
     {"Натисніть [{target}] у вікні {win}.", "Натисніть правою кнопкою миші на [{target}] у {win}.",
      "Двічі натисніть [{target}] у вікні {win}.", "Натисніть на позицію ({x}, {y}) у {win}.",
      "Натисніть правою кнопкою на ({x}, {y}) у {win}.", "Двічі натисніть на ({x}, {y}) у {win}.", "Натисніть [{key}].",
      "Введіть \"{text}\" у поле [{target}] ({win})."}},
    {"tr-TR",
     {"{win} penceresinde [{target}] öğesine tıklayın.", "{win} penceresinde [{target}] öğesine sağ tıklayın.",
      "{win} penceresinde [{target}] öğesine çift tıklayın.", "{win} penceresinde ({x}, {y}) konumuna tıklayın.",
      "{win} penceresinde ({x}, {y}) konumuna sağ tıklayın.", "{win} penceresinde ({x}, {y}) konumuna çift tıklayın.",
      "[{key}] tuşuna basın.", "{win} içinde [{target}] alanına \"{text}\" yazın."}},
    {"ko-KR",
     {"{win}에서 [{target}]을(를) 클릭합니다.", "{win}에서 [{target}]을(를) 오른쪽 클릭합니다.",
      "{win}에서 [{target}]을(를) 더블 클릭합니다.", "{win}의 ({x}, {y}) 위치를 클릭합니다.",
      "{win}의 ({x}, {y}) 위치를 오른쪽 클릭합니다.", "{win}의 ({x}, {y}) 위치를 더블 클릭합니다.",
      "[{key}] 키를 누릅니다.", "{win}의 [{target}]에 \"{text}\"을(를) 입력합니다."}},
    {"zh-CN",
     {"在 {win} 中点击 [{target}]。", "在 {win} 中右键点击 [{target}]。", "在 {win} 中双击 [{target}]。",
      "在 {win} 中点击位置 ({x}, {y})。", "在 {win} 中右键点击位置 ({x}, {y})。", "在 {win} 中双击位置 ({x}, {y})。",
      "按下 [{key}] 键。", "在 {win} 的 [{target}] 中输入“{text}”。"}},
    {"zh-TW",
     {"在 {win} 中按一下 [{target}]。", "在 {win} 中對 [{target}] 按右鍵。", "在 {win} 中連按兩下 [{target}]。",
      "在 {win} 中按一下位置 ({x}, {y})。", "在 {win} 中對位置 ({x}, {y}) 按右鍵。",
      "在 {win} 中連按兩下位置 ({x}, {y})。", "按下 [{key}] 鍵。", "在 {win} 的 [{target}] 中輸入「{text}」。"}},
    {"th-TH",
     {"คลิก [{target}] ใน {win}", "คลิกขวาที่ [{target}] ใน {win}", "ดับเบิลคลิก [{target}] ใน {win}",
      "คลิกที่ตำแหน่ง ({x}, {y}) ใน {win}", "คลิกขวาที่ตำแหน่ง ({x}, {y}) ใน {win}", "ดับเบิลคลิกที่ตำแหน่ง ({x}, {y}) ใน {win}",
      "กดปุ่ม [{key}]", "พิมพ์ \"{text}\" ลงใน [{target}] ({win})"}},
    {"vi-VN",
     {"Nhấp vào [{target}] trong {win}.", "Nhấp chuột phải vào [{target}] trong {win}.",
      "Nhấp đúp vào [{target}] trong {win}.", "Nhấp vào vị trí ({x}, {y}) trong {win}.",
      "Nhấp chuột phải vào ({x}, {y}) trong {win}.", "Nhấp đúp vào ({x}, {y}) trong {win}.", "Nhấn phím [{key}].",
      "Nhập \"{text}\" vào [{target}] ({win})."}},
    {"id-ID",
     {"Klik [{target}] di {win}.", "Klik kanan [{target}] di {win}.", "Klik dua kali [{target}] di {win}.",
      "Klik posisi ({x}, {y}) di {win}.", "Klik kanan posisi ({x}, {y}) di {win}.",
      "Klik dua kali posisi ({x}, {y}) di {win}.", "Tekan [{key}].", "Ketik \"{text}\" pada [{target}] ({win})."}},
    {"ar-SA",
     {"انقر فوق [{target}] في {win}.", "انقر بزر الماوس الأيمن فوق [{target}] في {win}.",
      "انقر نقرًا مزدوجًا فوق [{target}] في {win}.", "انقر عند الموضع ({x}, {y}) في {win}.",
      "انقر بزر الماوس الأيمن عند ({x}, {y}) في {win}.", "انقر نقرًا مزدوجًا عند ({x}, {y}) في {win}.",
      "اضغط على [{key}].", "أدخل \"{text}\" في [{target}] ({win})."}},
    {"he-IL",
     {"לחץ על [{target}] בחלון {win}.", "לחץ לחיצה ימנית על [{target}] בחלון {win}.",
      "לחץ לחיצה כפולה על [{target}] בחלון {win}.", "לחץ במיקום ({x}, {y}) בחלון {win}.",
      "לחץ לחיצה ימנית במיקום ({x}, {y}) בחלון {win}.", "לחץ לחיצה כפולה במיקום ({x}, {y}) בחלון {win}.",
      "לחץ על [{key}].", "הקלד \"{text}\" בשדה [{target}] ({win})."}},
}};

// The two languages whose click sentences are built in code rather than from the templates.
inline constexpr std::string_view kJapaneseTag = "ja-JP";
// Unlike Japanese, this tag has no row in kLanguageTemplates, so its key-press and typing
// sentences come from kEnglishTemplates. Another English tag such as "en-GB" takes its click
// sentences from there as well.
inline constexpr std::string_view kAmericanEnglishTag = "en-US";

// The action types that select the right-click and double-click forms; every other text is a click.
inline constexpr std::string_view kRightClickAction = "right_click";
// Corresponds to index 2 of the verb arrays below, as right_click does to index 1. A different
// spelling, for example with a hyphen, counts as a plain click.
inline constexpr std::string_view kDoubleClickAction = "double_click";

// Built-in click wordings, indexed by ClickKind (click, right-click, double-click).
inline constexpr std::array<std::string_view, 3> kEnglishClickVerbs = {"Click", "Right-click", "Double-click"};
// The past-tense partner of kEnglishClickVerbs in the same order: index 1 is "Right-click" there
// and "Right-clicked" here. A new click kind needs an entry in all three arrays.
inline constexpr std::array<std::string_view, 3> kEnglishLabelVerbs = {"Clicked", "Right-clicked", "Double-clicked"};
// These follow the target instead of leading the sentence, so each starts with the particle を and
// has no space before it. They carry no full stop; kJapaneseFullStop supplies that.
inline constexpr std::array<std::string_view, 3> kJapaneseVerbEndings = {"をクリックします", "を右クリックします",
                                                                         "をダブルクリックします"};

// Pairs a control type with the Japanese noun for it. There is no English column, as English has
// just the one general word below.
struct ControlKindWord {
    std::string_view control_type;
    std::string_view japanese;
};
// The size is written out, so it must grow with the rows: a sixth row does not compile with 5, and
// a larger number than there are rows leaves an entry with two empty texts.
inline constexpr std::array<ControlKindWord, 5> kJapaneseKindWords{{
    {"Edit", "入力欄"},
    {"Button", "ボタン"},
    {"TabItem", "タブ"},
    {"MenuItem", "メニュー項目"},
    {"CheckBox", "チェックボックス"},
}};
// The general word, "item", for a control type that has no row above; a new type needs a row just
// when it should be named more precisely.
inline constexpr std::string_view kJapaneseDefaultKindWord = "項目";
// Lower case, because it is a word for use inside a sentence rather than at its start.
inline constexpr std::string_view kEnglishDefaultKindWord = "element";

// Sentence pieces of the built-in wordings.
inline constexpr std::string_view kEnglishTheOpen = " the [";
// Carries the spaces on both sides, so pieces can be joined as they are: "Click" and this give
// "Click position ", ready for the coordinates.
inline constexpr std::string_view kEnglishPosition = " position ";
// Also spaced on both sides, to stand between the clicked thing and the window name, in the same
// word order as the English templates.
inline constexpr std::string_view kEnglishIn = " in ";
// Joins the window name to what lies in it, window first, with the same spaces as "{win} の
// [{target}]" in the Japanese templates.
inline constexpr std::string_view kJapaneseOf = " の ";
// Has a space in front but none behind, because a verb ending follows directly: with the first
// ending it reads " の位置をクリックします", as in the Japanese position template.
inline constexpr std::string_view kJapanesePosition = " の位置";
// Has to be added once at the end of a joined sentence, whereas the Japanese templates already
// contain it. It is one character but three bytes in UTF-8, and the size of a view counts bytes.
inline constexpr std::string_view kJapaneseFullStop = "。";
// Opens a quoted name without any space, as in 「保存」. The Japanese templates write the same marks
// directly around {key} and {text}, so a change here does not reach them.
inline constexpr std::string_view kJapaneseQuoteOpen = "「";
// Must be paired with kJapaneseQuoteOpen; whatever comes next, a noun or a verb ending, follows
// without a space.
inline constexpr std::string_view kJapaneseQuoteClose = "」";

// The target written by a typing sentence that names no field.
inline constexpr std::string_view kDefaultTypingTarget = "TextBox";

}  // namespace zv::capture
