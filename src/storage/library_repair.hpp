#pragma once
// Mending the library when the vault is opened, after processes died part-way through changes (see
// change_records.hpp). The guide files are the truth: the index gains an entry for every guide file
// it does not list, loses every entry whose file is gone, and takes the title and search text of
// each guide whose change was cut short from its file as it stands. The pictures such a change added
// or replaced that no guide names are removed; a picture a guide (or the recovery copy) names is
// never touched.

#include <set>
#include <string>

#include "storage/open_vault.hpp"

namespace zv::storage {

// Needs the master key. Whatever fails is left as it is for the next opening; the opening goes on.
void repair_library(const OpenVault& vault);

// Removes those of `capture_files` (names in "captures") that no guide and not the recovery copy
// names, as a change that added or replaced them ends. False when a guide could not be read (then
// nothing is removed) or a file could not be removed.
bool remove_unnamed_pictures(const OpenVault& vault, const std::set<std::string>& capture_files);

}  // namespace zv::storage
