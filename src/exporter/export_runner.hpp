#pragma once
// The gate every export passes before a writer runs: the privacy-check token, the output folder and
// the choice of the writer by format id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/export_error.hpp"
#include "exporter/format_dispatch.hpp"
#include "exporter/privacy_token.hpp"
#include "model/export_options.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// A guide export, given the token exactly as received, the entry stored under it (if any) and the
// current time in Unix seconds. Checks the token against the guide's id, refuses a shared package
// asked to be encrypted without a password, creates the output's parent folder, applies the
// author override and the caption switches and runs the writer of the format id.
Result<model::ExportResult, ExportError> run_export(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                    std::string_view format, const std::string& output_path,
                                                    const model::ExportOptions& options, std::string_view token,
                                                    const std::optional<PrivacyTokenEntry>& entry, std::int64_t now);

}  // namespace zv::exporter
