#include "storage/library_search.hpp"

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_map>

#include "storage/library_index.hpp"
#include "storage/search_sql.hpp"
#include "util/unicode_text.hpp"

namespace zv::storage {

namespace {

using Entries = std::vector<model::VaultGuideSummary>;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

VaultError sqlite_error(sqlite3* db) { return VaultError::of(VaultErrorKind::Sqlite, sqlite3_errmsg(db)); }

Result<Database, VaultError> open_memory_database() {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(sql::kMemoryDatabase.data(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);  // closed on every path, also when opening failed half-way
    if (rc != SQLITE_OK) {
        return unexpected(VaultError::of(VaultErrorKind::Sqlite, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    }
    return db;
}

Result<Statement, VaultError> prepare(sqlite3* db, std::string_view text) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return unexpected(sqlite_error(db));
    return statement;
}

bool bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// The rows go in newest first, as the sorted list would put them.
Result<void, VaultError> fill_table(sqlite3* db, const LibraryIndexSnapshot& snapshot) {
    if (sqlite3_exec(db, sql::kCreateTable.data(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return unexpected(sqlite_error(db));
    }
    // One transaction for all rows: the table lives only for this search, so nothing can observe
    // the rows before the commit, and it saves a journal round per row.
    if (sqlite3_exec(db, sql::kBegin.data(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return unexpected(sqlite_error(db));
    auto insert = prepare(db, sql::kInsertEntry);
    if (!insert) return unexpected(insert.error());
    sqlite3_stmt* statement = insert->get();
    const auto& entries = snapshot.index().entries;
    for (const std::size_t i : snapshot.newest_first()) {
        const auto& entry = entries[i];
        const bool bound = bind_text(statement, 1, entry.guide_id) && bind_text(statement, 2, entry.title) &&
                           bind_text(statement, 3, entry.searchable_text) && bind_text(statement, 4, entry.updated_at);
        // A repeated guide id breaks the table's key and ends the search here.
        if (!bound || sqlite3_step(statement) != SQLITE_DONE) return unexpected(sqlite_error(db));
        sqlite3_reset(statement);
    }
    if (sqlite3_exec(db, sql::kCommit.data(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return unexpected(sqlite_error(db));
    return {};
}

// "%" + the query in lower case (full Unicode mapping, no language rules) + "%". Wildcards the
// user typed stay wildcards.
std::string like_pattern(std::string_view query) {
    std::string lowered;
    icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), static_cast<int32_t>(query.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lowered);
    return "%" + lowered + "%";
}

// Steps `statement` to its end and returns the first column of every row as text, in row order.
Result<std::vector<std::string>, VaultError> collect_search_hits(sqlite3_stmt* statement) {
    std::vector<std::string> ids;
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) return ids;
        if (rc != SQLITE_ROW) return unexpected(sqlite_error(sqlite3_db_handle(statement)));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int bytes = sqlite3_column_bytes(statement, 0);
        ids.emplace_back(text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string());
    }
}

Result<std::vector<std::string>, VaultError> query_matches(sqlite3* db, std::string_view pattern) {
    auto select = prepare(db, sql::kSelectMatches);
    if (!select) return unexpected(select.error());
    if (!bind_text(select->get(), 1, pattern)) return unexpected(sqlite_error(db));
    return collect_search_hits(select->get());
}

}  // namespace

Result<Entries, VaultError> search_library(const OpenVault& vault, std::string_view query) {
    auto index = read_library_index(vault);
    if (!index) return unexpected(index.error());
    const LibraryIndexSnapshot& snapshot = **index;
    const auto& entries = snapshot.index().entries;
    const auto& order = snapshot.newest_first();

    Entries found;
    const std::string_view trimmed = util::trim_unicode_whitespace(query);
    if (trimmed.empty()) {
        found.reserve(order.size());
        for (const std::size_t i : order) found.push_back(entries[i]);
        return found;
    }

    auto db = open_memory_database();
    if (!db) return unexpected(db.error());
    if (auto filled = fill_table(db->get(), snapshot); !filled) return unexpected(filled.error());
    auto ids = query_matches(db->get(), like_pattern(trimmed));
    if (!ids) return unexpected(ids.error());

    // Each id maps to its first entry in the sorted order.
    std::unordered_map<std::string_view, std::size_t> first_entry;
    first_entry.reserve(order.size());
    for (const std::size_t i : order) first_entry.emplace(entries[i].guide_id, i);

    found.reserve(ids->size());
    for (const auto& id : *ids) {
        if (auto it = first_entry.find(id); it != first_entry.end()) found.push_back(entries[it->second]);
    }
    return found;
}

}  // namespace zv::storage
