#pragma once
// The stored JSON text of a guide (guide files, revisions, the recovery copy).

#include <string>

#include "model/guide.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Compact JSON of the guide. A NaN or infinity anywhere in it fails with Json: it would be written as
// null, and no reader would take the file back. `expected_bytes`, the length of the text this one
// replaces, sizes the buffer at once: growing a megabyte-sized text step by step costs a copy at
// every step and leaves the freed copies of the plaintext unwiped.
Result<std::string, VaultError> write_stored_guide_json(const model::GuideDocument& guide,
                                                        std::size_t expected_bytes = 0);

}  // namespace zv::storage
