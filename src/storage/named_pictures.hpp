#pragma once
// A picture in "captures" stays as long as anything names it: a guide, a revision of any guide, or
// the recovery copy (the guide of a recording in progress). A change that stops naming pictures (a
// retake, the deletion of a guide, revisions dropped beyond the kept number) removes only those it
// touched, and only once nothing names them any more, so that a picture another process has stored
// for a step it has not saved yet is never taken.

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"

namespace zv::storage {

// Names of capture files in "captures".
using PictureFiles = std::set<std::string>;

// Whether the JSON text of a guide may name one of `pictures`: reading every guide of a large
// library costs many times more than one pass over its text for their runs, outside escapes.
bool may_name_one(std::string_view text, const PictureFiles& pictures);

// The capture files that the captures of `guide` name.
PictureFiles pictures_named_by(const model::GuideDocument& guide);

// The capture files that the guide or revision files `files` name; a file that cannot be read
// names none.
PictureFiles pictures_named_in(const OpenVault& vault, std::span<const std::filesystem::path> files);

// Removes those of `pictures` that no guide, revision or recovery copy names. The files of
// `guide_id` (its guide file, then its revisions, newest first) are read before all others, and
// reading stops once every picture is found named, so that a change whose pictures stay named
// costs a file or two. False when a file that may name one could not be read (then none is
// removed) or a picture could not be removed.
bool remove_unnamed_pictures(const OpenVault& vault, PictureFiles pictures, std::string_view guide_id = {});

}  // namespace zv::storage
