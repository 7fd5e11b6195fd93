/*
 * Checks a guide export's preconditions, prepares the job and hands it to the writer of its
 * format. The token and password refusals come before the output folder is created, so neither
 * leaves a folder behind. The job refers to locals of run_export, which must live until the
 * dispatch returns.
 */
#include "exporter/export_runner.hpp"

#include <utility>

#include "exporter/export_memory.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/caption_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

// The guide with the export's author, when the option names a different one.
std::optional<model::GuideDocument> with_author_override(const model::GuideDocument& guide,
                                                         const model::ExportOptions& options) {
    if (!options.author) return std::nullopt;
    const auto author = util::trim_unicode_whitespace(*options.author);
    // A name of nothing but whitespace, or one equal to the guide's, counts as no override, which
    // spares the copy of the guide.
    if (author.empty() || author == guide.metadata.author) return std::nullopt;
    auto copy = guide;
    copy.metadata.author = std::string(author);
    return copy;
}

}  // namespace

Result<model::ExportResult, ExportError> run_export(const model::GuideDocument& guide, const StoredPictures& pictures,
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

    const auto overridden = with_author_override(guide, options);
    const auto& exported = overridden ? *overridden : guide;
    // Kept in this scope because the render context points into it. It stays empty when the option
    // is off, and the context then gets a null pointer.
    std::optional<CaptionMap> captions;
    if (model::shows_telop_caption(options)) {
        collect_caption_texts(exported.items, exported.source_language, captions.emplace());
    }
    const RenderContext render{captions ? &*captions : nullptr, !model::shows_standard_caption(options)};
    const ExportJob job{format,
                        exported,
                        pictures,
                        output_path,
                        options,
                        model::includes_timestamps(options),
                        model::layout_template(options),
                        render};
    // Held in a local so that it spans the writer's whole run and ends after the result is built.
    const ExportMemoryHold memory;
    return dispatch_export(job);
}

}  // namespace zv::exporter
