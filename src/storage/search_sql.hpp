/*
 * Holds the SQL that creates, fills and searches an SQLite table of guides kept in memory.
 */
#pragma once
// The statements of the library search's in-memory table.

#include <string_view>

namespace zv::storage::sql {

inline constexpr std::string_view kMemoryDatabase = ":memory:";
inline constexpr std::string_view kCreateTable =
    "CREATE TABLE guides_idx (guide_id TEXT PRIMARY KEY, title TEXT, searchable TEXT, updated_at TEXT);";
inline constexpr std::string_view kBegin = "BEGIN";
inline constexpr std::string_view kCommit = "COMMIT";
inline constexpr std::string_view kInsertEntry =
    "INSERT INTO guides_idx (guide_id, title, searchable, updated_at) VALUES (?1, ?2, ?3, ?4)";
// Both conditions share ?1, so one bound pattern serves them. Dates are compared as text, so
// newest comes first only if their format sorts by time.
inline constexpr std::string_view kSelectMatches =
    "SELECT guide_id FROM guides_idx WHERE lower(title) LIKE ?1 OR lower(searchable) LIKE ?1 "
    "ORDER BY updated_at DESC";

}  // namespace zv::storage::sql
