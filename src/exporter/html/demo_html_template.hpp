/*
 * Holds the markup, styles and script of a page that walks through STEPS one picture at a time.
 * The script's state is idx, practice and mistakes; a hit, a mode switch or a restart changes them
 * and calls render(), which redraws from them, while a miss only adds to the count and shows the
 * hint. Element ids, class names and function names tie the pieces together, so renaming one means
 * changing it in each piece that uses it.
 */
#pragma once
// The fixed parts of the click-through demo page, in page order. The page is these pieces with
// the escaped title after kHead and kTitleEnd, the steps' JSON after kScriptStart, and a
// packager's script, if any, before kPageEnd.

#include <string_view>

namespace zv::exporter::demo {

inline constexpr std::string_view kUntitled = "クリック進行デモ";

// Both labels of the mode button: the page starts in guide mode and the script swaps them.
inline constexpr std::string_view kToPracticeLabel = "練習（テスト）モードへ切替";
// Both labels are pasted unescaped into double-quoted script strings, so neither may contain a
// double quote, a backslash or a line break. kToPracticeLabel is also pasted into the button as
// markup.
inline constexpr std::string_view kToGuideLabel = "ガイドモードへ戻す";

// Ends inside the open title element, so the text placed next must already be escaped.
inline constexpr std::string_view kHead =
    "<!doctype html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n<title>";

// The stage is the positioned parent, so the hotspot's percentages are taken from the box the
// picture fills. A 28-pixel target on a 1920-pixel picture shown 960 wide would shrink to 14
// pixels; min-width and min-height hold it at 24. Practice mode makes the hotspot transparent
// instead of removing it, because it must still receive clicks. The .hint rule has the same
// specificity as the practice :hover rule, so it must stay after it, or hovering would hide the
// hint. The ring outside the hotspot ignores the pointer, so a click there is not a hit.
inline constexpr std::string_view kTitleEnd =
    " - 体験デモ</title>\n<style>\n"
    "body{font-family:sans-serif;margin:0;background:#0f172a;color:#f8fafc;display:flex;flex-direction:column;"
    "align-items:center;padding:20px}\n"
    ".bar{width:100%;max-width:960px;box-sizing:border-box;display:flex;flex-wrap:wrap;gap:10px;"
    "justify-content:space-between;margin-bottom:14px;background:#1e293b;padding:12px 16px;border-radius:12px}\n"
    ".stage{position:relative;width:100%;max-width:960px;border-radius:12px;overflow:hidden;"
    "border:2px solid #334155;background:#000}\n"
    ".stage img{display:block;width:100%;height:auto;user-select:none;-webkit-user-select:none}\n"
    ".hotspot{position:absolute;z-index:10;min-width:24px;min-height:24px;border:3px solid #22c55e;"
    "background:rgba(34,197,94,0.22);border-radius:8px;cursor:pointer;box-sizing:border-box;"
    "animation:hotspotPulse 1.3s ease-in-out infinite}\n"
    ".hotspot::after{content:\"\";position:absolute;inset:-6px;border:2px solid #4ade80;border-radius:12px;"
    "pointer-events:none;animation:hotspotRing 1.3s ease-out infinite}\n"
    ".hotspot:hover{background:rgba(34,197,94,0.45)}\n"
    "@keyframes hotspotPulse{0%,100%{background:rgba(34,197,94,0.18);box-shadow:0 0 0 2px #fff,0 0 12px #22c55e;"
    "transform:scale(1)}50%{background:rgba(34,197,94,0.42);box-shadow:0 0 0 4px #fff,0 0 24px #22c55e;"
    "transform:scale(1.03)}}\n"
    "@keyframes hotspotRing{0%{opacity:0.9;transform:scale(1)}100%{opacity:0;transform:scale(1.35)}}\n"
    ".practice .hotspot,.practice .hotspot:hover{border-color:transparent;background:rgba(0,0,0,0.001);"
    "box-shadow:none;animation:none}\n"
    ".practice .hotspot::after{display:none}\n"
    ".practice .hotspot.hint{border-color:#f59e0b;background:rgba(245,158,11,0.28);"
    "animation:hintPulse 1s ease-in-out infinite}\n"
    "@keyframes hintPulse{0%,100%{background:rgba(245,158,11,0.25);box-shadow:0 0 0 2px #fff,0 0 14px #f59e0b}"
    "50%{background:rgba(245,158,11,0.55);box-shadow:0 0 0 4px #fff,0 0 24px #f59e0b}}\n"
    ".btn{border:none;border-radius:8px;padding:8px 14px;font-weight:bold;cursor:pointer;background:#2563eb;"
    "color:#fff}\n"
    ".btn.alt{background:#475569}\n"
    ".msg{font-size:14px;color:#fbbf24;min-height:20px;margin-top:10px}\n"
    "</style>\n</head>\n<body>\n<div class=\"bar\">\n<div><strong>";

// The step label starts empty and is filled by render() through textContent, so markup in an
// instruction shows as plain text. The piece ends inside the mode button, ready for its label.
inline constexpr std::string_view kBarControls =
    "</strong><div id=\"stepLabel\" style=\"font-size:13px;color:#cbd5e1;margin-top:4px\"></div></div>\n"
    "<div style=\"display:flex;gap:8px\"><button class=\"btn alt\" id=\"modeBtn\" onclick=\"toggleMode()\">";

// The hotspot lies inside the stage, so its clicks would bubble up to onMiss; onHit stops them.
// The message line is outside the stage, so clicking it never counts as a miss.
inline constexpr std::string_view kStage =
    "</button><button class=\"btn alt\" onclick=\"resetDemo()\">最初から</button></div>\n</div>\n"
    "<div class=\"stage\" id=\"stage\" onclick=\"onMiss(event)\"><img id=\"shot\" alt=\"画面デモ\">"
    "<div class=\"hotspot\" id=\"hotspot\" onclick=\"onHit(event)\"></div></div>\n"
    "<div class=\"msg\" id=\"msg\"></div>\n";

// Ends in the middle of an assignment, so an array must follow. An empty one is valid: render()
// then shows only the notice that there are no steps.
inline constexpr std::string_view kScriptStart = "<script>\nconst STEPS = ";

// Follows the steps' JSON. `render` shows STEPS[idx] with its hotspot placed in per cent of the
// picture, so that it stays on its spot however wide the picture is shown.
inline constexpr std::string_view kScriptBeforeLabels =
    ";\n"
    "let idx = 0;\n"
    "let practice = false;\n"
    "let mistakes = 0;\n"
    "function render() {\n"
    "  const hotspot = document.getElementById(\"hotspot\");\n"
    "  const label = document.getElementById(\"stepLabel\");\n"
    "  const msg = document.getElementById(\"msg\");\n"
    "  document.getElementById(\"stage\").className = practice ? \"stage practice\" : \"stage\";\n"
    "  if (STEPS.length === 0) {\n"
    "    label.textContent = \"表示できるステップがありません\";\n"
    "    return;\n"
    "  }\n"
    "  if (idx >= STEPS.length) {\n"
    "    label.textContent = \"完了しました！（練習ミス回数: \" + mistakes + \" 回）\";\n"
    "    hotspot.style.display = \"none\";\n"
    "    msg.textContent = \"お疲れさまでした。「最初から」ボタンでもう一度試せます。\";\n"
    "    return;\n"
    "  }\n"
    "  const s = STEPS[idx];\n"
    "  label.textContent = \"ステップ \" + s.stepNum + \" / \" + STEPS.length + \": \" + s.instruction;\n"
    "  document.getElementById(\"shot\").src = s.imageDataUrl;\n"
    "  hotspot.style.display = \"block\";\n"
    "  hotspot.classList.remove(\"hint\");\n"
    "  hotspot.style.left = (s.targetX / s.width * 100) + \"%\";\n"
    "  hotspot.style.top = (s.targetY / s.height * 100) + \"%\";\n"
    "  hotspot.style.width = (s.targetW / s.width * 100) + \"%\";\n"
    "  hotspot.style.height = (s.targetH / s.height * 100) + \"%\";\n"
    "  msg.textContent = practice ? \"正しい操作場所をクリックしてください\" : "
    "\"緑の枠をクリックすると次へ進みます\";\n"
    "}\n"
    "function onHit(event) {\n"
    "  event.stopPropagation();\n"
    "  idx += 1;\n"
    "  render();\n"
    "}\n"
    "function onMiss(event) {\n"
    "  const hotspot = document.getElementById(\"hotspot\");\n"
    "  if (!practice || idx >= STEPS.length || event.target === hotspot) return;\n"
    "  mistakes += 1;\n"
    "  hotspot.classList.add(\"hint\");\n"
    "  document.getElementById(\"msg\").textContent = \"位置が違います。オレンジのヒント枠をクリックしてください。\";\n"
    "}\n"
    "function toggleMode() {\n"
    "  practice = !practice;\n"
    "  document.getElementById(\"modeBtn\").textContent = practice ? \"";

// Joins the two branches of the conditional in toggleMode, which runs after practice has been
// flipped. kToGuideLabel must therefore come first: once practice is on, the button offers the way
// back.
inline constexpr std::string_view kScriptBetweenLabels = "\" : \"";

// Switching mode goes through resetDemo, so the miss count covers a single run in one mode. The
// closing render() call shows the first step; it needs the elements above to be parsed already,
// which is why the script follows the markup.
inline constexpr std::string_view kScriptEnd =
    "\";\n"
    "  resetDemo();\n"
    "}\n"
    "function resetDemo() {\n"
    "  idx = 0;\n"
    "  mistakes = 0;\n"
    "  render();\n"
    "}\n"
    "render();\n"
    "</script>\n";

// Separate from kScriptEnd so that a script inserted between them runs after the page's own script
// and still lies within the body.
inline constexpr std::string_view kPageEnd =
    "</body>\n"
    "</html>\n";

}  // namespace zv::exporter::demo
