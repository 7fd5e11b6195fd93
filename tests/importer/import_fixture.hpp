/*
 * SetUp makes the vault's folders and opens vault_ on them, so each test begins with nothing
 * stored. A test then writes its input, runs an import against vault_, and reads the guide through
 * the static helpers or counts what lies on disk below root(). Those readers throw when an item is
 * not a step or lacks what was asked for, which fails the test instead of reading something wrong.
 */
#pragma once
// An open vault in a fresh folder for the importers that store captures and guides, with helpers
// to write input files and read what an import made.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_folder.hpp"
#include "support/test_pictures.hpp"

namespace zv::importer {

class ImportTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        for (const char* dir : {"guides", "captures", "revisions"}) std::filesystem::create_directories(root() / dir);
        // Built in place once the folders exist. The tests that open this root without the third
        // argument get a vault that refuses to store.
        vault_.emplace(root(), false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x5A)));
    }

    std::filesystem::path root() const { return dir_ / "vault"; }

    static void write(const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Forwards to the text overload with an explicit length, so zero bytes inside a picture are
    // written too.
    static void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The language must be spelled exactly as it was given to the import, since at() throws on a
    // missing key.
    static std::string sentence(const model::GuideItem& item, const std::string& language) {
        return std::get<model::StepItem>(item.value).text.at(language).instruction;
    }
    static const std::vector<model::CaptureItem>& captures_of(const model::GuideItem& item) {
        return std::get<model::StepItem>(item.value).captures;
    }
    // For steps known to have a picture; use captures_of to check that a step has none.
    static const model::CaptureItem& capture_of(const model::GuideItem& item) { return captures_of(item).at(0); }

    // Counts every directory entry, whatever its name, and throws when the captures folder is
    // missing.
    std::size_t stored_pictures() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root() / "captures"),
                                                      std::filesystem::directory_iterator()));
    }
    bool no_guide_stored() const { return std::filesystem::is_empty(root() / "guides"); }
    // What an import that failed must not leave: pictures, a guide, a staging folder.
    bool vault_is_untouched() const {
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            if (entry.path().filename().string().starts_with(".import-")) return false;
        }
        return stored_pictures() == 0 && no_guide_stored();
    }

    test::FakeClock clock_;
    std::optional<storage::OpenVault> vault_;
};

}  // namespace zv::importer
