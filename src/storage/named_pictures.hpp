#pragma once
// A picture in "captures" stays as long as anything names it: a guide, a revision of any guide, or
// the recovery copy (the guide of a recording in progress), and for as long as an editor may still
// undo or redo to a document that names it. A save never removes one: what the revisions it drops
// named is noted (see change_records.hpp) and removed, once nothing names it, when its guide is
// deleted or after the process that noted it has ended; so is a picture a process stored that no
// document came to name. Removal only ever considers the pictures a change touched or a note names,
// and keeps every picture a running process has noted.

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "model/guide.hpp"
#include "storage/change_records.hpp"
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

// Removes those of `pictures` that no guide, revision or recovery copy names and no note of a
// process holds (but for the notes `settled`, see change_records.hpp); the notes are read after the
// names were looked for, just before removing. The files of `guide_id` (its guide file, then its
// revisions, newest first) are read before all others, and reading stops once every picture is
// found named, so that a change whose pictures stay named costs a file or two. A revision that
// cannot be decrypted or read as a guide names nothing. False, and none is removed, when a file or
// a note could not be read for an input or output error, or a guide file or the recovery copy that
// may name one is damaged; false too when a picture could not be removed.
bool remove_unnamed_pictures(const OpenVault& vault, PictureFiles pictures, std::string_view guide_id = {},
                             const SettledNotes& settled = {});

}  // namespace zv::storage
