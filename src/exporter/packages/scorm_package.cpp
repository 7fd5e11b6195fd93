/*
 * Builds a SCORM course as a ZIP file with two entries, the manifest and the demo page. The
 * manifest is made whole in memory, while the page is streamed: write_scorm_page() hands pieces to
 * a callback, which writes them into the open ZIP entry. The same page writer also serves
 * render_scorm_page(), which gathers the pieces into a string. What depends on the SCORM version
 * comes from manifest_form() and lms_script().
 */
#include "exporter/packages/scorm_package.hpp"

#include <filesystem>
#include <system_error>

#include "exporter/guide_texts.hpp"
#include "exporter/html/demo_html.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/output_files.hpp"
#include "exporter/packages/scorm_texts.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter {
namespace {

// What the two versions' manifests differ in.
struct ManifestForm {
    // Ends with the ">" of the manifest's start tag, so no attribute can follow it.
    std::string_view namespaces;
    std::string_view schema_version;
    // Brings its own leading space, as it is appended directly after a closing quote; empty for
    // 2004.
    std::string_view item_attributes;
    // The two versions spell this name with different letter case, and XML names are
    // case-sensitive.
    std::string_view scorm_type_attribute;
};

ManifestForm manifest_form(ScormVersion version) {
    if (version == ScormVersion::Scorm12) {
        return {scorm::kNamespaces12, scorm::kSchemaVersion12, scorm::kItemVisible12, scorm::kScormTypeAttribute12};
    }
    return {scorm::kNamespaces2004, scorm::kSchemaVersion2004, {}, scorm::kScormTypeAttribute2004};
}

// The version lands inside a JavaScript string whose quotes belong to the neighbouring texts,
// whereas practice is a bare boolean. For SCORM 1.2 with practice the script begins with scormVer
// = "1.2" and practiceAtStart = true.
std::string lms_script(ScormVersion version, bool practice) {
    std::string script(scorm::kScriptStart);
    script.append(version == ScormVersion::Scorm12 ? scorm::kScriptVersion12 : scorm::kScriptVersion2004);
    script.append(scorm::kScriptAfterVersion).append(practice ? "true" : "false").append(scorm::kScriptEnd);
    return script;
}

// Turns the ZIP layer's plain text failure into an output error, so that callers can return it
// unchanged.
Result<void, ExportError> zip_result(Result<void, std::string> done) {
    if (!done) return unexpected(ExportError::output_failed(std::move(done).error()));
    return {};
}

// The page goes into its entry piece by piece, compressed as it comes, and is never held whole.
Result<void, ExportError> add_page_entry(util::ZipWriter& zip, const model::GuideDocument& guide,
                                         const StoredPictures& pictures, ScormVersion version, bool practice,
                                         const RenderContext& render) {
    if (auto opened = zip_result(zip.open_entry(scorm::kPageEntry)); !opened) return opened;
    // Outlives the callback because the page writer returns nothing: a false from `emit` only
    // stops it, and the reason has to be picked up here afterwards.
    Result<void, std::string> written;
    const auto emit = [&](std::string_view piece) {
        written = zip.write(piece);
        return bool(written);
    };
    write_scorm_page(emit, guide, pictures, version, practice, render);
    // Checked before the entry is closed, so a failed piece is reported and a page cut short isn't
    // finished as if it were complete.
    if (auto failed = zip_result(std::move(written)); !failed) return failed;
    return zip_result(zip.close_entry());
}

}  // namespace

// The identifiers must agree with each other: for guide id "g1" the organizations' default names
// "ORG-g1", and the item's identifierref names the resource "RES-g1". Both inputs are escaped once
// at the top, and only the escaped forms go into the XML.
std::string build_scorm_manifest(std::string_view title, std::string_view guide_id, ScormVersion version) {
    const auto form = manifest_form(version);
    const auto id = escape_xml(guide_id);
    const auto escaped_title = escape_xml(title);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml.append("<manifest identifier=\"ZENTROVALE-").append(id).append("\" version=\"1.0\"\n");
    xml.append(form.namespaces);
    xml.append("  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>")
        .append(form.schema_version)
        .append("</schemaversion>\n  </metadata>\n");
    xml.append("  <organizations default=\"ORG-").append(id).append("\">\n");
    xml.append("    <organization identifier=\"ORG-").append(id).append("\">\n");
    xml.append("      <title>").append(escaped_title).append("</title>\n");
    xml.append("      <item identifier=\"ITEM-").append(id).append("\" identifierref=\"RES-").append(id).append("\"");
    xml.append(form.item_attributes).append(">\n");
    xml.append("        <title>").append(escaped_title).append("</title>\n");
    xml.append("      </item>\n    </organization>\n  </organizations>\n");
    xml.append("  <resources>\n    <resource identifier=\"RES-").append(id).append("\" type=\"webcontent\" ");
    // The same constant names the ZIP entry, so the launch address and the file in the package
    // cannot drift apart.
    xml.append(form.scorm_type_attribute).append("=\"sco\" href=\"").append(scorm::kPageEntry).append("\">\n");
    xml.append("      <file href=\"").append(scorm::kPageEntry).append("\"/>\n");
    xml.append("    </resource>\n  </resources>\n</manifest>\n");
    return xml;
}

std::string render_scorm_page(const model::GuideDocument& guide, const StoredPictures& pictures, ScormVersion version,
                              bool practice, const RenderContext& render) {
    std::string page;
    write_scorm_page(
        [&](std::string_view piece) {
            page.append(piece);
            // Accepting each piece keeps the page writer going to the end; the whole page is held
            // in memory, unlike in the export.
            return true;
        },
        guide, pictures, version, practice, render);
    return page;
}

void write_scorm_page(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                      ScormVersion version, bool practice, const RenderContext& render) {
    // The script is finished before the page starts, since its version and practice mode are fixed
    // for the whole page.
    write_demo_html(emit, guide, pictures, render, lms_script(version, practice));
}

Result<std::uint64_t, ExportError> export_scorm_package(const model::GuideDocument& guide,
                                                        const StoredPictures& pictures, const std::string& output_path,
                                                        ScormVersion version, bool practice,
                                                        const RenderContext& render) {
    const auto title = title_in(guide.metadata.title, guide.source_language, scorm::kUntitledCourse);
    const auto manifest = build_scorm_manifest(title, guide.guide_id, version);
    // Runs inside write_zip_output(), which puts the file in place only when this succeeds. An
    // error from either entry therefore leaves an earlier package at the path as it was.
    const auto fill = [&](util::ZipWriter& zip) -> Result<void, ExportError> {
        if (auto added = zip_result(zip.add(scorm::kManifestEntry, manifest)); !added) return added;
        return add_page_entry(zip, guide, pictures, version, practice, render);
    };
    // No password is given, so the entries stay unencrypted and an LMS can unpack them.
    if (auto written = write_zip_output(output_path, fill); !written) return unexpected(std::move(written).error());
    std::error_code ec;
    const auto size = std::filesystem::file_size(output_path, ec);
    // The package already has its name here, so an unreadable size is no failure of the export.
    // The check is needed because file_size() returns the largest possible value on error, which
    // would otherwise be reported as the size.
    return ec ? 0 : std::uint64_t{size};
}

}  // namespace zv::exporter
