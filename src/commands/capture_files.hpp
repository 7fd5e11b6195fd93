#pragma once
// The vault file that holds a capture's picture.

#include <string>
#include <string_view>

#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::commands {

// "images/<capture id>.png": the file a new capture's picture is stored under.
std::string capture_image_name(std::string_view capture_id);

// "images/<capture id>-<fresh UUID>.png": a file no other picture has. Fails only when no UUID can
// be made.
Result<std::string, std::string> fresh_capture_image_name(std::string_view capture_id);

// Before a capture's picture is replaced in place. A duplicated step shows the same files as its
// original, so a capture whose file another capture of the guide also shows moves to a fresh file
// of its own (a name after its id alone may still be shown by a revision); the other captures keep
// the old picture. Fails only when no UUID can be made.
Result<void, std::string> give_capture_own_image_file(const model::GuideDocument& guide, model::CaptureItem& capture);

}  // namespace zv::commands
