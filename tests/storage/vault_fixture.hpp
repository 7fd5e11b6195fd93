/*
 * Base for storage tests: SetUp makes the vault's folders and then fills two optionals, one vault
 * with a fixed key and one without. Tests reach them through vault() and locked() and fill them
 * with documents from guide() and showing(), which build values in memory and write nothing.
 * write_raw() puts bytes on disk past the vault's own code.
 */
#pragma once
// An unlocked vault in a fresh folder, its locked twin over the same folder, and a fake clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"
#include "support/fake_clock.hpp"
#include "temp_folder.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

class VaultTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        for (const char* dir : {"guides", "captures", "revisions"}) std::filesystem::create_directories(root() / dir);
        // The key is the same 32 bytes in each run, so a test can open another OpenVault over
        // root() with an equal key, even in a forked process.
        vault_.emplace(root(), false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x5A)));
        locked_.emplace(root(), false);
    }

    std::filesystem::path root() const { return dir_ / "vault"; }
    // Valid only once SetUp has run, as the optional is empty before; a subclass with its own
    // SetUp must call this one first.
    const OpenVault& vault() const { return *vault_; }
    const OpenVault& locked() const { return *locked_; }

public:
    static void write_raw(const std::filesystem::path& path, std::string_view data) {
        // The temporary stream closes at the end of the statement, so the data is written out on
        // return; an existing file is replaced.
        std::ofstream(path, std::ios::binary) << data;
    }

    // A small how-to guide with one step.
    static model::GuideDocument guide(std::string id, std::string updated_at = "2026-01-01T00:00:00+00:00") {
        model::GuideDocument g;
        g.guide_id = std::move(id);
        g.metadata.title = {{"ja-JP", "設定の変更"}};
        g.metadata.created_at = "2026-01-01T00:00:00+00:00";
        g.metadata.updated_at = std::move(updated_at);
        g.items.push_back({model::StepItem{.id = "step-1", .text = {{"ja-JP", {.instruction = "開きます"}}}}});
        return g;
    }

    // A guide of one step that shows the pictures "images/<name>.png" of `names`.
    static model::GuideDocument showing(std::string id, const std::vector<std::string>& names) {
        auto g = guide(std::move(id));
        // Relies on guide() putting a StepItem first; std::get would throw for another kind.
        auto& step = std::get<model::StepItem>(g.items.front().value);
        for (const auto& name : names) step.captures.push_back({.id = name, .image_file = "images/" + name + ".png"});
        return g;
    }

protected:
    // The qualified name is needed: inside the class, plain snapshot would find this member.
    std::map<std::filesystem::path, std::vector<std::uint8_t>> snapshot() const { return storage::snapshot(root()); }

    test::FakeClock clock_;

private:
    std::optional<OpenVault> vault_;
    std::optional<OpenVault> locked_;
};

}  // namespace zv::storage
