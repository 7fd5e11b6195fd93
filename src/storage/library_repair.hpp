#pragma once
// Mending the library when the vault is opened, after processes died part-way through changes (see
// change_records.hpp). The guide files are the truth: the index gains an entry for every guide file
// it does not list, loses every entry whose file is gone, and takes the title and search text of
// each guide whose change was cut short from its file as it stands. A picture such a change was
// putting in the place of another takes it when the guide file names the new picture, and is
// dropped otherwise (see picture_replacement.hpp); the pictures it added or stopped naming, and
// those that the saves of processes that have ended noted, are removed when nothing names them any
// more, while a picture a guide, a revision or the recovery copy names, or one that a running
// process noted, is never touched (see named_pictures.hpp).

#include "storage/open_vault.hpp"

namespace zv::storage {

// Needs the master key. Whatever fails (a file that cannot be read for an input or output error,
// say) is left as it is for the next opening; the opening goes on.
void repair_library(const OpenVault& vault);

}  // namespace zv::storage
