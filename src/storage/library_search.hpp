#pragma once
// The library search: the index entries whose title or searchable text contains the typed text,
// newest first. Each search builds a throw-away in-memory SQLite table from the index and asks one
// LIKE query; the typed text only ever reaches the engine as a bound parameter.

#include <string>
#include <string_view>
#include <vector>

#include "model/library.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// A blank query lists every entry. Matching follows the engine: the pattern is lower-cased with
// full Unicode rules, the columns with the engine's lower() (ASCII only), and a typed "%" or "_"
// acts as a wildcard. Errors of loading the index pass through; any engine failure gives Sqlite.
Result<std::vector<model::VaultGuideSummary>, VaultError> search_library(const OpenVault& vault,
                                                                         std::string_view query);

}  // namespace zv::storage
