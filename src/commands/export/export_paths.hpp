#pragma once
// Where exports go: the default export folder, output paths given by the user, and the default
// file names of the guide, handbook and multilingual exports.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.hpp"

namespace zv::commands {

// "Zentrovale_Exports" in the Documents folder of USERPROFILE, or in the temporary folder when that
// variable is unset or not valid Unicode. Not created here.
std::filesystem::path resolve_export_dir(const platform::Environment& environment);

// A blank `output` (Unicode white space only) gives the default folder joined with
// `default_name`; an absolute path is used exactly as given; a relative one goes below the default
// folder. The host's path rules apply.
std::string resolve_output_path(const platform::Environment& environment, std::string_view output,
                                std::string_view default_name);

// The Windows rules for the same decisions, for paths written in Windows form: absolute means a
// drive with a root, or a UNC or device prefix ("\\server\share", "\\?\", "\\.\").
bool is_windows_absolute_path(std::string_view path);
// `base` joined with `path`: a relative path goes below `base`, a path with a leading separator
// but no drive goes onto the root of `base`'s drive, and a path with a drive (rooted or not) or an
// absolute path replaces `base`.
std::string join_windows_path(std::string_view base, std::string_view path);

// "Zentrovale_<id>.<extension>" for a guide or handbook export in `format`, with the format's own
// extension ("Zentrovale_<id>_<format>.<extension>" for a format named by its id, see
// ExportFormat); none for a format no writer knows, which is never written under another name.
std::optional<std::string> default_export_file_name(std::string_view id, std::string_view format);

// "<guideId>_<language>.<extension>" for one language of a multilingual bundle; none for a format
// no writer knows.
std::optional<std::string> bundle_file_name(std::string_view guide_id, std::string_view language,
                                            std::string_view format);

}  // namespace zv::commands
