#pragma once
// The vault file that holds a capture's picture.

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::commands {

// "images/<capture id>.png": the file a new capture's picture is stored under.
std::string capture_image_name(std::string_view capture_id);

// "images/<capture id>-<fresh UUID>.png": a file no other picture has. Fails only when no UUID can
// be made.
Result<std::string, std::string> fresh_capture_image_name(std::string_view capture_id);

}  // namespace zv::commands
