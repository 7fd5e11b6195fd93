// The headless host killed at chosen places of exports, an import and the library's changes (the
// crash points of the test build, util/crash_point.hpp), and exports that run out of disk space:
// earlier files stay as they were, nothing half-made or temporary is left, and the next start lists
// exactly the guides whose files exist, with the titles those files hold.

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/recording/host_session.hpp"
#include "exporter/exported_captures.hpp"
#include "image/image_codec.hpp"
#include "json/writer.hpp"
#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "platform/linux/data_protection.hpp"
#include "storage/capture_images.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guides.hpp"
#include "storage/storage_name.hpp"
#include "storage/vault_keys.hpp"
#include "storage/vault_paths.hpp"
#include "support/fake_clock.hpp"
#include "support/sample_guide.hpp"
#include "support/temp_folder.hpp"
#include "support/test_pictures.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace zv::app::test {
namespace {

namespace fs = std::filesystem;
using zv::test::contents_in;

constexpr std::size_t kSteps = 500;
constexpr std::string_view kCrashVariable = "ZENTROVALE_CRASH_AT";

using Library = std::map<std::string, std::string>;  // guide id to listed title

// A home whose vault holds one guide of 500 recorded steps, each with its picture, made once and
// copied for every test.
class InterruptedHostTest : public zv::test::TempFolderTest {
protected:
    static void SetUpTestSuite() {
        template_home() = fs::temp_directory_path() / ("zv-" + std::to_string(::getpid()) + "-interrupted-home");
        fs::remove_all(template_home());
        fs::create_directories(template_home());
        platform::LinuxDataProtection protection(template_home() / "user.key");
        auto vault = storage::open_vault(template_home() / "local/Zentrovale/vault", false, protection);
        ASSERT_TRUE(vault && storage::initialize_vault_keys(*vault, protection));
        auto guide = fixtures::make_large_guide(kSteps);
        guide.metadata.title = {{guide.source_language, "記録した手順"}};
        for (auto& item : guide.items) std::get<model::StepItem>(item.value).captures.resize(1);  // as recorded
        std::uint8_t shade = 0;
        exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& capture) {
            ASSERT_TRUE(
                storage::store_capture_image(*vault, capture.image_file, zv::test::png_picture(48, 32, ++shade)));
        });
        ASSERT_TRUE(storage::store_guide(*vault, guide, zv::test::FakeClock{}));
        guide_id() = guide.guide_id;
    }
    static void TearDownTestSuite() { fs::remove_all(template_home()); }

    void SetUp() override {
        TempFolderTest::SetUp();
        fs::copy(template_home(), dir_, fs::copy_options::recursive);
        variables = host_variables(dir_);
        fs::create_directories(out());
    }

    static fs::path& template_home() {
        static fs::path home;
        return home;
    }
    static std::string& guide_id() {
        static std::string id;
        return id;
    }
    fs::path vault() const { return dir_ / "local/Zentrovale/vault"; }
    fs::path out() const { return dir_ / "out"; }

    // The guide exported in `format` to `path` by `host`, with the options after the check boxes; the
    // answer.
    static json::Value export_guide(HostSession& host, const std::string& format, const fs::path& path,
                                    const std::string& more_options = "") {
        const auto token = text_at(at(host.call("issue_privacy_check_token",
                                                R"({"guideId":")" + guide_id() + R"(","acknowledgeWarnings":true})"),
                                      "ok"),
                                   "token");
        return host.call("export_guide", R"({"guideId":")" + guide_id() + R"(","format":")" + format +
                                             R"(","outputPath":")" + path.string() +
                                             R"(","options":{"includeCheckboxes":false)" + more_options +
                                             R"(},"privacyCheckToken":")" + token + "\"}");
    }

    // Runs `work` in a host that kills itself at `crash_at`; true when it died there.
    bool crashes_at(const std::string& crash_at, const std::function<void(HostSession&)>& work) {
        auto crashing = variables;
        crashing[std::string(kCrashVariable)] = crash_at;
        HostSession host(crashing);
        work(host);
        const int status = host.finish();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // What a fresh start lists, after it checked that each listed guide's file holds that title and
    // that nothing a dead process left is there: no record, temporary file or staging folder, and no
    // picture that no guide names.
    Library library_after_restart() {
        HostSession host(variables);
        Library library;
        const json::Value rows = at(host.call("list_guides"), "ok");
        std::set<std::string> named_pictures;
        for (const auto& row : rows.as<json::Array>()) {
            const auto id = text_at(row, "guideId");
            library[id] = text_at(row, "title");
            const auto guide = guide_of(host, id);
            EXPECT_TRUE(guide) << id;
            if (!guide) continue;
            EXPECT_EQ(guide->metadata.title.at(guide->source_language), library[id]) << id;
            model::for_each_capture(guide->items, [&](const model::CaptureItem& capture) {
                named_pictures.insert(storage::sanitize_storage_name(capture.image_file) + ".enc");
            });
        }
        std::set<std::string> guide_files;
        for (const auto& [id, title] : library) guide_files.insert(storage::sanitize_storage_name(id) + ".json.enc");
        EXPECT_EQ(names(vault() / "guides"), guide_files);
        EXPECT_EQ(names(vault() / "captures"), named_pictures);
        for (const auto& name : names(vault())) EXPECT_FALSE(name.starts_with(".")) << name;
        return library;
    }

    // The files in `folder` and below that the user sees: temporary ones (hidden) aside.
    static std::map<std::string, std::string> visible_contents(const fs::path& folder) {
        auto files = contents_in(folder);
        std::erase_if(files, [](const auto& file) { return is_hidden(file.first); });
        return files;
    }
    // The hidden entries in `folder` and below.
    static std::vector<std::string> hidden_entries(const fs::path& folder) {
        std::vector<std::string> hidden;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const auto name = entry.path().lexically_relative(folder).string();
            if (is_hidden(name)) hidden.push_back(name);
        }
        return hidden;
    }
    static bool is_hidden(const fs::path& relative) {
        return std::any_of(relative.begin(), relative.end(),
                           [](const fs::path& part) { return part.string().starts_with("."); });
    }

    static std::set<std::string> names(const fs::path& folder) {
        const auto listed = zv::test::names_in(folder);
        return {listed.begin(), listed.end()};
    }

    std::map<std::string, std::string> variables;
};

// Kills part-way through exports of single files: at the first piece of one at a new name, amid the
// steps of one that replaces an earlier file, and between its temporary name and its own. The
// earlier file keeps its bytes and the new one leaves no file; what the kills left hidden goes with
// the next export into the folder, and the workbook's waiting pictures, never beside the output, with
// the next start.
TEST_F(InterruptedHostTest, KilledExportsLeaveTheEarlierFileAndNoPartOfTheNewOne) {
    fs::create_directories(dir_ / "temp");
    variables["TMPDIR"] = (dir_ / "temp").string();
    for (const std::string format : {"html", "html_demo", "zvale", "xlsx"}) {
        const auto file = out() / ("guide." + format);
        const std::string options = format == "zvale" ? R"(,"encryptZvale":false)" : "";
        {
            HostSession host(variables);
            ASSERT_TRUE(at(export_guide(host, format, file, options), "ok").is<json::Object>()) << format;
        }
        const auto earlier = visible_contents(out());
        EXPECT_TRUE(crashes_at("export-piece-written:1", [&](HostSession& host) {
            export_guide(host, format, out() / "new", options);
        })) << format;
        for (const std::string place : {"export-piece-written:250", "file-temporarily-named"}) {
            EXPECT_TRUE(crashes_at(place, [&](HostSession& host) { export_guide(host, format, file, options); }))
                << format << " " << place;
        }
        EXPECT_EQ(visible_contents(out()), earlier) << format;
        // The complete file under its temporary name, in a folder of temporaries: nothing loose.
        std::vector<std::string> hidden;
        for (const auto& name : names(out())) {
            if (name.starts_with('.')) hidden.push_back(name);
        }
        ASSERT_EQ(hidden.size(), 1u) << format;
        EXPECT_TRUE(fs::is_directory(out() / hidden.front())) << format;
        EXPECT_EQ(zv::test::names_in(dir_ / "temp").empty(), format != "xlsx") << format;
        {
            HostSession host(variables);
            ASSERT_TRUE(at(export_guide(host, format, file, options), "ok").is<json::Object>()) << format;
        }
        EXPECT_TRUE(hidden_entries(out()).empty()) << format;
        EXPECT_TRUE(zv::test::names_in(dir_ / "temp").empty()) << format;
    }
}

// Re-exports of the 500 pictures as Markdown and as a PNG set after the guide changed (a new title,
// every picture cropped), killed while their files are written, right before the first takes its
// name, and half-way through the naming. Killed outside the naming, the earlier export stays whole;
// inside it, every file is whole, the first half new and the rest old. The next export finishes and
// leaves no temporary file behind.
TEST_F(InterruptedHostTest, KilledReExportsOfManyFilesLeaveEveryFileWhole) {
    const struct Case {
        std::string format;
        fs::path output;
        fs::path folder;
        std::size_t files;  // in the order they are named, the document last
    } cases[] = {{"markdown", out() / "md" / "guide.md", out() / "md", kSteps + 1},
                 {"png", out() / "png", out() / "png", kSteps}};
    {
        HostSession host(variables);
        for (const auto& c : cases) {
            ASSERT_TRUE(at(export_guide(host, c.format, c.output), "ok").is<json::Object>()) << c.format;
        }
        auto guide = guide_of(host, guide_id());
        ASSERT_TRUE(guide);
        guide->metadata.title[guide->source_language] = "切り抜いた手順";
        model::for_each_capture(guide->items, [](model::CaptureItem& capture) {
            capture.crop = model::Rect{0, 0, 40, 30};
        });
        ASSERT_TRUE(at(host.call("save_guide", R"({"guide":)" + model::write_guide_json(*guide) + "}"), "ok")
                        .is<json::Object>());
    }
    for (const auto& [format, output, folder, files] : cases) {
        const auto earlier = visible_contents(folder);
        ASSERT_EQ(earlier.size(), files) << format;
        const auto reexport = [&](HostSession& host) { export_guide(host, format, output); };
        for (const auto& place :
             {std::string("export-piece-written:250"), "export-piece-written:" + std::to_string(files)}) {
            EXPECT_TRUE(crashes_at(place, reexport)) << format << " " << place;
            EXPECT_EQ(visible_contents(folder), earlier) << format << " " << place;
        }
        EXPECT_TRUE(crashes_at("export-file-named:" + std::to_string(files / 2), reexport)) << format;
        const auto mixed = visible_contents(folder);
        {
            HostSession host(variables);
            ASSERT_TRUE(at(export_guide(host, format, output), "ok").is<json::Object>()) << format;
        }
        EXPECT_TRUE(hidden_entries(folder).empty()) << format;
        const auto newer = visible_contents(folder);
        ASSERT_EQ(mixed.size(), files) << format;
        ASSERT_EQ(newer.size(), files) << format;
        std::size_t renewed = 0;
        for (const auto& [name, bytes] : mixed) {
            const bool is_new = bytes == newer.at(name);
            EXPECT_TRUE(is_new || bytes == earlier.at(name)) << format << " " << name;
            EXPECT_NE(newer.at(name), earlier.at(name)) << format << " " << name;
            renewed += is_new ? 1 : 0;
        }
        EXPECT_EQ(renewed, files / 2) << format;
    }
}

// A package of the 500 pictures imported and killed while its pictures are staged, once they are
// among the vault's captures, and once the new guide's file is written.
TEST_F(InterruptedHostTest, AKilledPackageImportLeavesTheLibraryAsItsFilesAre) {
    const auto package = dir_ / "guide.zvale";
    {
        HostSession host(variables);
        ASSERT_TRUE(at(export_guide(host, "zvale", package, R"(,"encryptZvale":false)"), "ok").is<json::Object>());
    }
    const Library before = library_after_restart();
    const auto import = [&](HostSession& host) {
        host.call("import_zvale_file", R"({"filePath":")" + package.string() + "\"}");
    };
    for (const std::string place : {"import-picture-staged:250", "import-pictures-published"}) {
        EXPECT_TRUE(crashes_at(place, import)) << place;
        EXPECT_EQ(library_after_restart(), before) << place;
    }
    EXPECT_TRUE(crashes_at("guide-file-written", import));
    const auto after = library_after_restart();
    EXPECT_EQ(after.size(), 2u);  // the guide whose file was written, with all its pictures
    EXPECT_TRUE(after.contains(guide_id()));
}

// A save, a creation and a deletion killed between the guide file and the index.
TEST_F(InterruptedHostTest, KilledLibraryChangesAreListedAsTheGuideFilesAre) {
    std::string created_id;
    EXPECT_TRUE(crashes_at("guide-file-written", [&](HostSession& host) {
        auto guide = guide_of(host, guide_id());
        ASSERT_TRUE(guide);
        guide->metadata.title[guide->source_language] = "保存した題";
        host.call("save_guide", R"({"guide":)" + model::write_guide_json(*guide) + "}");
    }));
    EXPECT_EQ(library_after_restart(), (Library{{guide_id(), "保存した題"}}));
    {
        HostSession host(variables);
        EXPECT_EQ(at(host.call("search_guides", R"({"query":"保存した題"})"), "ok").as<json::Array>().size(), 1u);
    }

    EXPECT_TRUE(crashes_at("guide-file-written", [&](HostSession& host) {
        host.call("create_guide", R"({"title":"新しい手順","mode":"how_to","language":"ja-JP"})");
    }));
    auto library = library_after_restart();
    ASSERT_EQ(library.size(), 2u);
    for (const auto& [id, title] : library) {
        if (id != guide_id()) created_id = id;
    }
    EXPECT_EQ(library[created_id], "新しい手順");

    EXPECT_TRUE(crashes_at("guide-file-removed", [&](HostSession& host) {
        host.call("delete_guide", R"({"guideId":")" + created_id + "\"}");
    }));
    EXPECT_EQ(library_after_restart(), (Library{{guide_id(), "保存した題"}}));
}

// Masks of six pictures, each killed at one place: once the masked picture is staged, once the
// first revision's texts are masked, while a file takes its temporary name, once the guide file is
// written, once the guide is stored, and once the first revision takes the masked picture. After the
// vault is opened again, each capture's hash is its picture's, and the mask either took effect whole
// (the picture masked, the finding masked, and in every revision that shows the picture too, the
// address gone from its window's title) or not at all (the picture and the finding as they were);
// nothing the mask staged is left.
TEST_F(InterruptedHostTest, AKilledMaskLeavesTheGuideOverItsOwnPicture) {
    const struct Case {
        std::string place;
        bool masked;
    } cases[] = {{"replacing-picture-staged", false}, {"replacing-copy-changed", false},
                 {"file-temporarily-named", false},   {"guide-file-written", true},
                 {"replacing-guide-stored", true},    {"masked-copy-followed", true}};
    const std::string address = "hanako.suzuki@kaisha-mail.jp";
    const auto capture_of = [](const model::GuideDocument& guide, std::size_t step) -> const model::CaptureItem& {
        return std::get<model::StepItem>(guide.items.at(step).value).captures.front();
    };
    const auto picture_of = [](HostSession& host, const model::CaptureItem& capture) {
        const auto url =
            at(host.call("get_capture_image_data_url", R"({"imageFile":")" + capture.image_file + "\"}"), "ok");
        const auto text = url.is<std::string>() ? std::string_view(url.as<std::string>()) : std::string_view();
        return util::decode_base64_strict(text.substr(std::min(text.size(), text.find(',') + 1)))
            .value_or(std::vector<std::uint8_t>{});
    };
    // Pictures whose every pixel differs from its neighbours, so that a mask changes them; each
    // capture with its picture's hash and a finding, in a window whose title shows an address. The
    // guide is stored twice, so that its revisions show the pictures too.
    std::vector<std::vector<std::uint8_t>> unmasked;
    platform::LinuxDataProtection protection(dir_ / "user.key");
    {
        auto vault = storage::open_vault(this->vault(), false, protection);
        ASSERT_TRUE(vault);
        auto guide = storage::load_guide(*vault, guide_id());
        ASSERT_TRUE(guide);
        for (std::size_t step = 0; step < std::size(cases); ++step) {
            image::RgbaImage pixels{48, 32, {}};
            for (std::uint32_t i = 0; i < 48 * 32; ++i) {
                pixels.pixels.insert(pixels.pixels.end(), {std::uint8_t(i * 37), std::uint8_t(i * 11 + step), 90, 255});
            }
            const auto png = image::encode_png(pixels).value();
            auto& shown = std::get<model::StepItem>(guide->items.at(step).value);
            shown.target = model::TargetInfo{.window_title = address + " - メール"};
            auto& capture = shown.captures.front();
            ASSERT_TRUE(storage::store_capture_image(*vault, capture.image_file, png));
            capture.sha256 = util::sha256_hex(png);
            capture.privacy_findings = {
                {"pf-1", model::PiiKind::Email, {4, 4, 16, 16}, model::FindingStatus::Pending, {}}};
            unmasked.push_back(png);
        }
        ASSERT_TRUE(storage::store_guide(*vault, *guide, zv::test::FakeClock{}));
        ASSERT_TRUE(storage::store_guide(*vault, *guide, zv::test::FakeClock{}));
    }
    for (std::size_t step = 0; step < std::size(cases); ++step) {
        const auto& [place, masked] = cases[step];
        EXPECT_TRUE(crashes_at(place, [&](HostSession& host) {
            const auto guide = guide_of(host, guide_id());
            ASSERT_TRUE(guide);
            host.call("apply_privacy_mask", R"({"guideId":")" + guide_id() + R"(","captureId":")" +
                                                capture_of(*guide, step).id + R"(","findingIds":["pf-1"]})");
        })) << place;
        library_after_restart();
        std::vector<std::uint8_t> picture;
        {
            HostSession host(variables);
            const auto guide = guide_of(host, guide_id());
            ASSERT_TRUE(guide);
            const auto& capture = capture_of(*guide, step);
            picture = picture_of(host, capture);
            ASSERT_FALSE(picture.empty()) << place;
            EXPECT_EQ(capture.sha256, util::sha256_hex(picture)) << place;
            EXPECT_EQ(picture != unmasked[step], masked) << place;
            EXPECT_EQ(capture.privacy_findings.front().status,
                      masked ? model::FindingStatus::Masked : model::FindingStatus::Pending)
                << place;
        }
        if (!masked) continue;
        auto vault = storage::open_vault(this->vault(), false, protection);
        ASSERT_TRUE(vault);
        for (const auto& file : fs::directory_iterator(storage::guide_revisions_dir(*vault, guide_id()))) {
            const auto revision = storage::read_encrypted_json(
                *vault, file.path(), [](std::string_view text) { return model::read_guide_document(text); });
            ASSERT_TRUE(revision) << place;
            const auto& shown = std::get<model::StepItem>(revision->items.at(step).value);
            EXPECT_EQ(shown.captures.front().sha256, util::sha256_hex(picture)) << place;
            EXPECT_TRUE(std::ranges::any_of(shown.captures.front().privacy_findings, [](const auto& finding) {
                return finding.rect == model::Rect{4, 4, 16, 16} && finding.status == model::FindingStatus::Masked;
            })) << place;
            if (shown.target) {
                EXPECT_EQ(shown.target->window_title.find(address), std::string::npos) << place;
            }
        }
    }
}

// A small disk of its own for the exports, in a mount namespace of this test's own. Root may make
// one; another user where the system lets users have namespaces of their own.
bool mount_small_disk(const fs::path& at, std::size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const auto uid = ::getuid();
        const auto gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes);
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

std::uint64_t free_bytes(const fs::path& at) {
    struct statvfs info {};
    if (::statvfs(at.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Fills the disk of `at` up to `room` free bytes.
void fill_disk(const fs::path& at, std::uint64_t room) {
    std::ofstream filler(at / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (free_bytes(at) > room + block.size() && filler.write(block.data(), block.size())) filler.flush();
}

// Each export written once, then again on a disk that has no room for it: the export fails with
// the system's text, the earlier files keep their bytes, and the disk has as much room as before.
TEST_F(InterruptedHostTest, ExportsOnAFullDiskFailAndLeaveTheEarlierFiles) {
    const auto disk = dir_ / "disk";
    if (!mount_small_disk(disk, 24 << 20)) GTEST_SKIP() << "no mount namespace for a small disk here";
    const struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::vector<std::pair<std::string, fs::path>> exports = {{"html", disk / "guide.html"},
                                                                   {"markdown", disk / "guide.md"},
                                                                   {"png", disk / "pictures"},
                                                                   {"xlsx", disk / "guide.xlsx"}};
    HostSession host(variables);
    for (const auto& [format, path] : exports) {
        ASSERT_TRUE(at(export_guide(host, format, path), "ok").is<json::Object>()) << format;
    }
    fill_disk(disk, 16 << 10);
    const auto earlier = contents_in(disk);
    const auto room = free_bytes(disk);
    for (const auto& [format, path] : exports) {
        const auto failed = export_guide(host, format, path);
        EXPECT_TRUE(text_at(failed, "err").starts_with("ファイルの出力に失敗しました: ")) << format;
        EXPECT_EQ(free_bytes(disk), room) << format;
    }
    EXPECT_EQ(contents_in(disk), earlier);
}

}  // namespace
}  // namespace zv::app::test
