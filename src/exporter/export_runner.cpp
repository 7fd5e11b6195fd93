#include "exporter/export_runner.hpp"

#include <filesystem>
#include <system_error>

namespace zv::exporter {
namespace {

Result<void, ExportError> create_parent_folder(const std::string& output_path) {
    const auto parent = std::filesystem::path(output_path).parent_path();
    if (parent.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return unexpected(ExportError::output_failed(ec.message()));
    return {};
}

// The writers of the formats are not part of this build: every format id is refused.
Result<model::ExportResult, ExportError> dispatch_writer(std::string_view format) {
    return unexpected(ExportError::unsupported_format(format));
}

}  // namespace

Result<model::ExportResult, ExportError> run_export(const model::GuideDocument& guide, const PictureMap&,
                                                   std::string_view format, const std::string& output_path,
                                                   const model::ExportOptions& options, std::string_view token,
                                                   const std::optional<PrivacyTokenEntry>& entry, std::int64_t now) {
    if (auto checked = check_privacy_token(token, entry, guide.guide_id, now); !checked) {
        return unexpected(std::move(checked).error());
    }
    if (format == kSharedPackageFormat && model::asks_encrypted_zvale(options) &&
        !model::has_package_password(options)) {
        return unexpected(ExportError{ExportErrorKind::PackagePasswordMissing, {}});
    }
    if (auto created = create_parent_folder(output_path); !created) return unexpected(std::move(created).error());
    return dispatch_writer(format);
}

Result<model::ExportResult, ExportError> export_handbook_document(
    const model::HandbookDocument& handbook, const std::vector<model::GuideDocument>&, const PictureMap&,
    std::string_view format, const std::string& output_path, bool, std::string_view token,
    const std::optional<PrivacyTokenEntry>& entry, std::int64_t now) {
    if (auto checked = check_privacy_token(token, entry, handbook.handbook_id, now); !checked) {
        return unexpected(std::move(checked).error());
    }
    if (auto created = create_parent_folder(output_path); !created) return unexpected(std::move(created).error());
    return dispatch_writer(format);
}

Result<std::uint64_t, ExportError> export_xliff_file(const model::GuideDocument&, std::string_view,
                                                     const std::string&) {
    return unexpected(ExportError::unsupported_format(kXliffFormat));
}

}  // namespace zv::exporter
