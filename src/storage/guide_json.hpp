#pragma once
// The stored JSON text of a guide (guide files, revisions, the recovery copy).

#include <string>

#include "model/guide.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Compact JSON of the guide. A NaN or infinity anywhere in it fails with Json: it would be written as
// null, and no reader would take the file back.
Result<std::string, VaultError> write_stored_guide_json(const model::GuideDocument& guide);

}  // namespace zv::storage
