#pragma once
// Importing a step-recorder recording, a ZIP file holding its MHT document or the document alone, as
// a new problem-report guide: one step per recorded action with its screenshot as the capture.

#include <filesystem>
#include <string>
#include <system_error>

#include "importer/import_error.hpp"
#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "util/result.hpp"

namespace zv::importer {

// The extension (zip, mht or mhtml, in any letter case) says what the file is; any other is an
// unsupported format, refused before the file is read. When the document carries the recorder's
// own action report, each action is a step with the screenshot it names; otherwise the step lines of
// its pages are paired with its pictures by position. A picture that cannot be decoded leaves its
// step without a capture; one that cannot be stored fails the import, leaving nothing in the vault.
// Steps that show the same picture share one stored copy of it. The document is read as it arrives,
// whatever it inflates from, its pictures kept in a scratch file on the vault's disk until their
// captures are made; each picture is checked to decode as its part ends and a part that does not is
// let go at once, so the file holds the pictures kept and the part being read. A page or picture larger than any recording's,
// more text than any recording gives, or pictures declaring more than one import decodes, are refused
// before more of them is held or decoded, with a text that names the limit (see PsrMhtReader).
Result<model::GuideDocument, ImportError> import_psr_archive(const std::filesystem::path& path,
                                                             const std::string& language,
                                                             const storage::OpenVault& vault,
                                                             const platform::Clock& clock);

// The failure of a ZIP file without a document that opens without a password.
std::string make_missing_mht_error();

// The text of a failed file read: the system's message and its number.
std::string convert_io_error_to_string(const std::error_code& error);

}  // namespace zv::importer
