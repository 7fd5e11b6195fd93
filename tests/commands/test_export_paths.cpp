/*
 * Checks how exports are named and where they land, with no file written. Tables of inputs and
 * expected strings drive the pure naming and path functions, while a fake environment supplies the
 * profile variable and temporary folder. The chain under test runs from format to file name, from
 * environment to default folder, and then joins the two unless the user's output path is absolute.
 * Windows rules work on plain strings, so they are checked on any host.
 */
#include "commands/export/export_paths.hpp"

#include <gtest/gtest.h>

#include "platform/linux/environment.hpp"
#include "support/fake_environment.hpp"
#include "support/scoped_variables.hpp"

namespace zv::commands {
namespace {

TEST(ExportPaths, FileNamesTakeTheFormatsOwnExtension) {
    // An empty optional means the format gives no file name at all, which differs from an empty
    // name. Formats match by exact case, so "PDF" yields nothing where "pdf" yields a name.
    struct Case {
        std::string format;
        std::optional<std::string> guide_name, bundle_name;
    };
    const Case cases[] = {
        {"pdf", "Zentrovale_g.pdf", "g_ja-JP.pdf"},
        {"markdown", "Zentrovale_g.md", "g_ja-JP.md"},
        {"html_demo", "Zentrovale_g.html", "g_ja-JP.html"},
        {"problem_report_zip", "Zentrovale_g.zip", "g_ja-JP.zip"},
        {"scorm_1_2", "Zentrovale_g_scorm_1_2.zip", "g_ja-JP.zip"},  // the two never replace each other
        {"scorm_2004", "Zentrovale_g_scorm_2004.zip", "g_ja-JP.zip"},
        {"zvale", "Zentrovale_g.zvale", "g_ja-JP.zvale"},
        {"xliff", "Zentrovale_g.xliff", "g_ja-JP.xliff"},
        {"png", "Zentrovale_g.png", "g_ja-JP.png"},  // a folder, as the guide export names it
        {"PDF", std::nullopt, std::nullopt},          // no writer: never written under any name
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_export_file_name("g", c.format), c.guide_name) << c.format;
        EXPECT_EQ(bundle_file_name("g", "ja-JP", c.format), c.bundle_name) << c.format;
    }
}

TEST(ExportPaths, DefaultFolderIsInTheProfileDocumentsElseTheTemporaryFolder) {
    test::FakeEnvironment environment;
    environment.temp = "/tmp/zv";
    EXPECT_EQ(resolve_export_dir(environment), "/tmp/zv/Zentrovale_Exports");
    // A set but unreadable variable must act like a missing one, so the folder stays under the
    // temporary folder instead of a garbled path.
    environment.variables["USERPROFILE"] = "\xFF\xFE";  // not valid Unicode
    EXPECT_EQ(resolve_export_dir(environment), "/tmp/zv/Zentrovale_Exports");
    environment.variables["USERPROFILE"] = "/home/aiko";
    EXPECT_EQ(resolve_export_dir(environment), "/home/aiko/Documents/Zentrovale_Exports");
}

TEST(ExportPaths, WithoutAProfileVariableLinuxExportsGoToTheHomeDocuments) {
    // Both variables are pinned for the length of the test, so the result does not depend on the
    // account that runs it. USERPROFILE has to be out of the way because it would win over HOME.
    const test::ScopedVariables home({{"USERPROFILE", nullptr}, {"HOME", "/home/aiko"}});
    EXPECT_EQ(resolve_export_dir(platform::LinuxEnvironment{}), "/home/aiko/Documents/Zentrovale_Exports");
}

TEST(ExportPaths, OutputPathOnThisHost) {
    test::FakeEnvironment environment;
    environment.variables["USERPROFILE"] = "/home/aiko";
    const std::string dir = "/home/aiko/Documents/Zentrovale_Exports/";
    // Blank output, including the ideographic space U+3000, falls back to the default name.
    // Anything else is used exactly as typed, trailing spaces too, and is joined to the export
    // folder only when it is not absolute.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", dir + "Zentrovale_g.pdf"},
        {" \t\u3000 ", dir + "Zentrovale_g.pdf"},
        {"out/guide.pdf", dir + "out/guide.pdf"},
        {" /abs/guide.pdf ", dir + " /abs/guide.pdf "},  // untrimmed, so not absolute
        {"/abs/guide.pdf ", "/abs/guide.pdf "},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(resolve_output_path(environment, output, "Zentrovale_g.pdf"), expected) << output;
    }
}

TEST(ExportPaths, WindowsJoinRules) {
    const std::string base = R"(C:\Users\aiko\Documents\Zentrovale_Exports)";
    // A relative path is appended with a backslash, a rooted one takes only the drive of the base,
    // and one with its own drive or share replaces the base. "D:guide.pdf" counts as having a
    // drive, so it comes back unchanged although it is not absolute.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(out\guide.pdf)", base + R"(\out\guide.pdf)"},
        {"guide.pdf", base + R"(\guide.pdf)"},
        {R"(\share\guide.pdf)", R"(C:\share\guide.pdf)"},
        {"/share/guide.pdf", "C:/share/guide.pdf"},
        {"D:guide.pdf", "D:guide.pdf"},
        {R"(D:\x\guide.pdf)", R"(D:\x\guide.pdf)"},
        {R"(\\server\share\guide.pdf)", R"(\\server\share\guide.pdf)"},
        {R"(\\?\C:\long\guide.pdf)", R"(\\?\C:\long\guide.pdf)"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(join_windows_path(base, path), expected) << path;
    // A rooted path without a drive keeps the whole prefix of the base: drive, share or device.
    const std::vector<std::pair<std::string, std::string>> rooted_on = {
        {R"(\\server\share\dir)", R"(\\server\share\x)"},
        {R"(\\server\share)", R"(\\server\share\x)"},
        {R"(\\?\C:\dir)", R"(\\?\C:\x)"},
        {R"(\\?\UNC\server\share\dir)", R"(\\?\UNC\server\share\x)"},
        {R"(\\.\device\dir)", R"(\\.\device\x)"},
        {"relative", R"(\x)"},
    };
    // The base "relative" has no prefix to lend, so the rooted path comes back as it was.
    for (const auto& [other_base, expected] : rooted_on) {
        EXPECT_EQ(join_windows_path(other_base, R"(\x)"), expected) << other_base;
    }
    // A base that already ends in a separator gets no second one.
    EXPECT_EQ(join_windows_path(R"(C:\dir\)", "x"), R"(C:\dir\x)");
}

TEST(ExportPaths, WindowsAbsolutePaths) {
    // Absolute needs both a prefix and a root: "C:x" lacks the root and "\x" lacks the drive, so
    // both are relative here.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"(C:\x)", true},
        {"c:/x", true},
        {R"(\\server\share)", true},
        {R"(\\.\device)", true},
        {"C:x", false},
        {R"(\x)", false},
        {"x", false},
        {"", false},
    };
    for (const auto& [path, absolute] : cases) EXPECT_EQ(is_windows_absolute_path(path), absolute) << path;
}

}  // namespace
}  // namespace zv::commands
