/*
 * Checks searching a vault's library index: which entries a query finds, in what order, and which
 * errors come back. The fixture stores a small index in a fresh vault before each test, and a test
 * that needs other entries stores its own index, which replaces that one. Most checks go through a
 * helper that reduces the hits to guide ids in result order, so one comparison covers both
 * matching and sorting. Tests about failures call the search directly to read its error.
 */
#include "storage/library_search.hpp"

#include <gtest/gtest.h>

#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/vault_messages.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

model::VaultGuideSummary entry(std::string id, std::string title, std::string searchable, std::string updated) {
    model::VaultGuideSummary e;
    e.guide_id = std::move(id);
    e.title = std::move(title);
    e.searchable_text = std::move(searchable);
    e.updated_at = std::move(updated);
    return e;
}

class LibrarySearchTest : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        // The entries are deliberately out of date order, so a result in stored order cannot pass
        // for newest first.
        ASSERT_TRUE(store_library_index(vault(), {{
                                                     entry("g-abc", "ABC", "", "2026-01-01"),
                                                     entry("g-new", "経費精算", "Abc 申請", "2026-01-03"),
                                                     entry("g-umlaut", "Änderung", "überblick", "2026-01-02"),
                                                     entry("g-old", "a_c", "100%", "2025-12-31"),
                                                 }}));
    }

    // A failed search is reported here and also yields an empty list, so a case that expects no
    // hits still fails when the search returns an error.
    std::vector<std::string> ids(std::string_view query) const {
        auto hits = search_library(vault(), query);
        EXPECT_TRUE(hits) << query;
        std::vector<std::string> out;
        if (hits) {
            for (const auto& h : *hits) out.push_back(h.guide_id);
        }
        return out;
    }
};

using Ids = std::vector<std::string>;

// The query "a_c" finds "ABC" and "Abc" as well as the literal "a_c", since the underscore stands
// for one character. The query "0%" finds only "100%", although every update time holds a 0: dates
// are not searched.
TEST_F(LibrarySearchTest, MatchesTitleOrSearchableTextNewestFirst) {
    const struct {
        std::string_view query;
        Ids expected;
    } cases[] = {
        {"", {"g-new", "g-umlaut", "g-abc", "g-old"}},
        {" \t\u3000", {"g-new", "g-umlaut", "g-abc", "g-old"}},  // blanks only: everything
        {"abc", {"g-new", "g-abc"}},
        {"  abc  ", {"g-new", "g-abc"}},
        {"ABC", {"g-new", "g-abc"}},
        {"%", {"g-new", "g-umlaut", "g-abc", "g-old"}},  // typed wildcards stay wildcards
        {"_", {"g-new", "g-umlaut", "g-abc", "g-old"}},
        {"a_c", {"g-new", "g-abc", "g-old"}},
        {"0%", {"g-old"}},
        {"精算", {"g-new"}},  // Japanese matches exactly
        {"申請", {"g-new"}},
        {"nothing", {}},
        // The engine folds only A to Z: a stored capital Ä is found by neither case of the letter...
        {"Ä", {}},
        {"änderung", {}},
        // ...while a stored small ü is found by both, the query being lower-cased before matching.
        {"ü", {"g-umlaut"}},
        {"Ü", {"g-umlaut"}},
        {"'; DROP TABLE guides_idx; --", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.expected) << c.query;
}

TEST_F(LibrarySearchTest, AGuideWithAHugeTitleIsFoundByTheBeginningItsEntryHolds) {
    std::string title = "巨大な";
    for (int i = 0; i < 1'000'000; ++i) title += "題";
    title += "末尾";
    auto huge = guide("g-huge", "2026-01-04");
    huge.metadata.title = {{"ja-JP", title}};
    ASSERT_TRUE(store_guide(vault(), huge, clock_));

    EXPECT_EQ(load_guide(vault(), "g-huge")->metadata.title.at("ja-JP"), title);
    EXPECT_LT(std::filesystem::file_size(root() / "library.index.enc"), 1u << 20);
    // substr counts bytes, and each character of this title takes 3 in UTF-8, so 3 * 4096 = 12288
    // bytes are 4096 whole characters.
    EXPECT_EQ(load_library_index(vault())->entries.back().title, title.substr(0, 3 * 4096));
    EXPECT_EQ(ids("巨大"), Ids{"g-huge"});
    EXPECT_EQ(ids("末尾"), Ids{});  // beyond what the entry holds
}

// g-3 comes first by its later time; g-1 and g-2 tie and stay as stored.
TEST_F(LibrarySearchTest, EqualUpdateTimesKeepIndexOrderInTheFullList) {
    ASSERT_TRUE(store_library_index(
        vault(), {{entry("g-1", "x", "", "2026"), entry("g-2", "y", "", "2026"), entry("g-3", "z", "", "2027")}}));
    EXPECT_EQ(ids(""), (Ids{"g-3", "g-1", "g-2"}));
}

// A blank query still lists both entries; only a query with text fails.
TEST_F(LibrarySearchTest, RepeatedGuideIdsFailEveryNonEmptySearch) {
    ASSERT_TRUE(store_library_index(vault(), {{entry("g-1", "x", "", "2026"), entry("g-1", "y", "", "2025")}}));
    EXPECT_EQ(ids(" "), (Ids{"g-1", "g-1"}));
    const auto hits = search_library(vault(), "x");
    ASSERT_FALSE(hits);
    EXPECT_EQ(convert_vault_error_to_string(hits.error()), messages::kSqlite);
}

TEST_F(LibrarySearchTest, IndexErrorsPassThrough) {
    EXPECT_EQ(convert_vault_error_to_string(search_library(locked(), "").error()), messages::kNotInitialized);
    write_raw(root() / "library.index.enc", "damaged index");
    EXPECT_EQ(search_library(vault(), "abc").error().kind, VaultErrorKind::Crypto);
    // A missing index counts as an empty library, unlike the damaged one above, which is an error.
    std::filesystem::remove(root() / "library.index.enc");
    EXPECT_TRUE(search_library(vault(), "abc")->empty());
}

}  // namespace
}  // namespace zv::storage
