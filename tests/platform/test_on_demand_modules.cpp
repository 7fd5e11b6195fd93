// The media and text-recognition back ends that the application opens from the modules beside it:
// they answer as the libraries linked directly do, and a module that cannot be opened is named.

#include <gtest/gtest.h>

#include "platform/linux/ffmpeg_media.hpp"
#include "platform/linux/module_entries.hpp"
#include "platform/linux/on_demand_media.hpp"
#include "platform/linux/on_demand_ocr.hpp"
#include "platform/linux/program_module.hpp"
#include "support/fake_environment.hpp"
#include "support/temp_folder.hpp"

namespace zv::platform {
namespace {

using module_entries::kMediaEntry;
using module_entries::MakeMedia;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(ProgramModule, NamesTheModuleOrEntryThatCannotBeOpenedOnEveryCall) {
    const auto missing = program_module_symbol("zentrovale-absent.so", kMediaEntry);
    ASSERT_FALSE(missing);
    // Looked for beside this program, by its whole path.
    const auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zentrovale-absent.so";
    EXPECT_TRUE(missing.error().starts_with(beside.string() + ": cannot open shared object file")) << missing.error();

    // The module opens this time, so the failure concerns the entry alone and the text must carry
    // its name.
    const auto no_entry = program_module_symbol(module_entries::kMediaModule, "zv_absent_entry");
    ASSERT_FALSE(no_entry);
    EXPECT_TRUE(contains(no_entry.error(), "zv_absent_entry")) << no_entry.error();

    const ModuleBackend<MediaFramework> absent;
    // Asks the same object twice: a failed open has to give its full text again on the second
    // call.
    for (int call = 0; call < 2; ++call) {
        const auto media = absent.get<MakeMedia>("zentrovale-absent.so", kMediaEntry);
        ASSERT_FALSE(media);
        EXPECT_EQ(media.error(), missing.error());
    }
}

TEST(ProgramModule, WithoutTheProgramsFolderNoModuleIsLookedForAndTheMissingOneIsNamed) {
    const std::string unknown =
        "zentrovale-media.so: the running program's folder is unknown, and modules are opened "
        "only from there";
    // An unknown program path and a relative one fail alike. The absolute one gives a module in
    // the same folder: /opt/zv/zentrovale leads to /opt/zv/zentrovale-media.so.
    EXPECT_EQ(module_beside(std::nullopt, module_entries::kMediaModule).error(), unknown);
    EXPECT_EQ(module_beside("bin/zentrovale", module_entries::kMediaModule).error(), unknown);
    EXPECT_EQ(module_beside("/opt/zv/zentrovale", module_entries::kMediaModule).value(), "/opt/zv/zentrovale-media.so");
}

// The null that the entry returns must become an error, or the caller would receive a back end it
// cannot use.
TEST(ProgramModule, AnEntryThatMakesNothingFailsWithATextThatSaysSo) {
    const ModuleBackend<MediaFramework> empty;
    for (int call = 0; call < 2; ++call) {
        const auto media = empty.get<MakeMedia>("zentrovale-null-entry.so", kMediaEntry);
        ASSERT_FALSE(media);
        EXPECT_EQ(media.error(), "zentrovale-null-entry.so: the module's entry function returned no back end");
    }
}

// Reduces an attempt to one text, so that two back ends compare by plain equality; the "start: "
// prefix keeps a failed start apart from a failed open.
std::string open_error(const MediaFramework& media, const std::filesystem::path& path) {
    auto session = media.start();
    if (!session) return "start: " + session.error().text;
    auto reader = (*session)->open(path);
    return reader ? "opened" : reader.error().text;
}

class OnDemandModules : public test::TempFolderTest {};

TEST_F(OnDemandModules, MediaAnswersAsFfmpegDoes) {
    const OnDemandMedia on_demand;
    const FfmpegMedia linked;
    for (const auto& path : {dir_ / "absent.mp4", dir_}) {
        EXPECT_EQ(open_error(on_demand, path), open_error(linked, path)) << path;
    }
    // Pins the text itself, since the loop would also pass if both back ends were wrong alike. The
    // number is a negated errno in 32 bits: EISDIR is 21, and -21 is 0xFFFFFFEB.
    EXPECT_EQ(open_error(on_demand, dir_), "Is a directory (0xFFFFFFEB)");
}

TEST_F(OnDemandModules, RecognitionReadsTheEnvironmentAndAnswersAsTesseractDoes) {
    const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    test::FakeEnvironment installed;
    OnDemandOcr ocr(installed);
    ocr.prepare();
    ocr.prepare();  // a second call while the module opens adds nothing
    // A blank picture succeeds with no lines. Its 16 * 16 * 4 = 1024 bytes fit; the next call
    // claims 16 x 15, which needs 960, and is refused.
    EXPECT_EQ(ocr.recognize({16, 16, white}).value(), std::vector<OcrTextLine>{});
    EXPECT_EQ(ocr.recognize({16, 15, white}).error().step, OcrStep::Buffer);

    test::FakeEnvironment without_data;
    // This folder holds no language data, so no engine can start, and the failing step must reach
    // the caller through the module.
    without_data.variables = {{"TESSDATA_PREFIX", dir_.string()}};
    OnDemandOcr none(without_data);
    EXPECT_EQ(none.recognize({16, 16, white}).error().step, OcrStep::Engine);
}

}  // namespace
}  // namespace zv::platform
