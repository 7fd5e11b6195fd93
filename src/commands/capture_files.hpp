#pragma once
// The vault file that holds a capture's picture.

#include <string>
#include <string_view>

#include "model/guide.hpp"

namespace zv::commands {

// "images/<capture id>.png": the file a new capture's picture is stored under.
std::string capture_image_name(std::string_view capture_id);

// Before a capture's picture is replaced in place. A duplicated step shows the same files as its
// original, so a capture whose file another capture of the guide also shows moves to a file named
// after its own id; the other capture keeps the old picture.
void give_capture_own_image_file(model::GuideDocument& guide, model::CaptureItem& capture);

}  // namespace zv::commands
