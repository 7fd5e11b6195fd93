#pragma once
// Random (version 4) UUIDs in the hyphenated lower-case form, e.g. "0f8fad5b-d9cb-469f-a165-70867728950e".

#include <optional>
#include <string>

namespace zv::util {

// None only when the system's random generator cannot deliver.
std::optional<std::string> random_uuid_v4();

}  // namespace zv::util
