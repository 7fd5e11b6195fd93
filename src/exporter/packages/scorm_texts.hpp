#pragma once
// The fixed texts of SCORM packages: entry names, the manifest's namespaces and values, and the
// script that finds the learning-management system's API.

#include <string_view>

namespace zv::exporter::scorm {

inline constexpr std::string_view kManifestEntry = "imsmanifest.xml";
inline constexpr std::string_view kPageEntry = "index.html";
inline constexpr std::string_view kUntitledCourse = "Zentrovale Course";

// Each namespace declaration on a line of its own; the manifest's start tag closes after the last.
inline constexpr std::string_view kNamespaces12 =
    "  xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
    "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
    "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
inline constexpr std::string_view kNamespaces2004 =
    "  xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\"\n"
    "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\"\n"
    "  xmlns:adlseq=\"http://www.adlnet.org/xsd/adlseq_v1p3\"\n"
    "  xmlns:adlnav=\"http://www.adlnet.org/xsd/adlnav_v1p3\"\n"
    "  xmlns:imsss=\"http://www.imsglobal.org/xsd/imsss\">\n";
inline constexpr std::string_view kSchemaVersion12 = "1.2";
inline constexpr std::string_view kSchemaVersion2004 = "2004 3rd Edition";
inline constexpr std::string_view kItemVisible12 = " isvisible=\"true\"";
inline constexpr std::string_view kScormTypeAttribute12 = "adlcp:scormtype";
inline constexpr std::string_view kScormTypeAttribute2004 = "adlcp:scormType";

// The version texts the page script compares against.
inline constexpr std::string_view kScriptVersion12 = "1.2";
inline constexpr std::string_view kScriptVersion2004 = "2004";

// The LMS script, put just before the page's "</body>", with the version text
// after kScriptStart and "true" or "false" for practice after kScriptAfterVersion. It looks for the
// API in the page's window and up to nine ancestors, preferring the one of the package's version;
// a frame of another origin on the way is passed over. When the learner passes the last step it
// reports completion and a score: 100 without misses, each practice miss taking its share off
// (steps / (steps + misses)), and commits it. When the page goes away (the "pagehide" that every
// unload fires), it ends the session it opened, once; nothing is sent after that.
inline constexpr std::string_view kScriptStart =
    "<script>\n"
    "(function () {\n"
    "  var scormVer = \"";
inline constexpr std::string_view kScriptAfterVersion =
    "\";\n"
    "  var practiceAtStart = ";
inline constexpr std::string_view kScriptEnd =
    ";\n"
    "  function findApi(win) {\n"
    "    for (var i = 0; i < 10 && win; i++) {\n"
    "      try {\n"
    "        if (scormVer === \"2004\" && win.API_1484_11) return win.API_1484_11;\n"
    "        if (scormVer === \"1.2\" && win.API) return win.API;\n"
    "        if (win.API_1484_11) return win.API_1484_11;\n"
    "        if (win.API) return win.API;\n"
    "      } catch (e) {}\n"
    "      if (win.parent === win) break;\n"
    "      win = win.parent;\n"
    "    }\n"
    "    return null;\n"
    "  }\n"
    "  var api = findApi(window);\n"
    "  var sessionOpen = false;\n"
    "  if (api) {\n"
    "    try {\n"
    "      if (api.Initialize) sessionOpen = String(api.Initialize(\"\")) === \"true\";\n"
    "      else if (api.LMSInitialize) sessionOpen = String(api.LMSInitialize(\"\")) === \"true\";\n"
    "    } catch (e) {}\n"
    "  }\n"
    "  window.__zentrovaleScormReport = function (score, completed) {\n"
    "    if (!sessionOpen) return;\n"
    "    var s = String(Math.round(score));\n"
    "    try {\n"
    "      if (api.SetValue) {\n"
    "        api.SetValue(\"cmi.score.raw\", s);\n"
    "        api.SetValue(\"cmi.score.min\", \"0\");\n"
    "        api.SetValue(\"cmi.score.max\", \"100\");\n"
    "        api.SetValue(\"cmi.score.scaled\", String(Math.round(score) / 100));\n"
    "        if (completed) {\n"
    "          api.SetValue(\"cmi.completion_status\", \"completed\");\n"
    "          api.SetValue(\"cmi.success_status\", score >= 60 ? \"passed\" : \"failed\");\n"
    "        }\n"
    "        api.Commit(\"\");\n"
    "      } else if (api.LMSSetValue) {\n"
    "        api.LMSSetValue(\"cmi.core.score.raw\", s);\n"
    "        if (completed) api.LMSSetValue(\"cmi.core.lesson_status\", score >= 60 ? \"passed\" : \"completed\");\n"
    "        api.LMSCommit(\"\");\n"
    "      }\n"
    "    } catch (e) {}\n"
    "  };\n"
    "  function endSession() {\n"
    "    if (!sessionOpen) return;\n"
    "    sessionOpen = false;\n"
    "    try {\n"
    "      if (api.Terminate) api.Terminate(\"\");\n"
    "      else if (api.LMSFinish) api.LMSFinish(\"\");\n"
    "    } catch (e) {}\n"
    "  }\n"
    "  window.addEventListener(\"pagehide\", endSession);\n"
    "  var showStep = render;\n"
    "  render = function () {\n"
    "    showStep();\n"
    "    if (STEPS.length > 0 && idx === STEPS.length) {\n"
    "      window.__zentrovaleScormReport(100 * STEPS.length / (STEPS.length + mistakes), true);\n"
    "    }\n"
    "  };\n"
    "  if (practiceAtStart && !practice) toggleMode();\n"
    "})();\n"
    "</script>\n";

}  // namespace zv::exporter::scorm
