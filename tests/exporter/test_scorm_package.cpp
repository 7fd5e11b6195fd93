/*
 * Checks SCORM export from its parts to the finished archive: first the manifest text, then the
 * page with its LMS script, then whole zip files written through dispatch_export. The package
 * tests read the archive back and compare its entries with what build_scorm_manifest and
 * render_scorm_page return for the same guide, so those two functions serve as the reference once
 * their own tests hold. The external tools xmllint and zipinfo then judge the result independently
 * of the project's own zip reader.
 */
#include <regex>

#include <gtest/gtest.h>

#include "demo_fixture.hpp"
#include "exporter/format_dispatch.hpp"
#include "exporter/html/demo_html.hpp"
#include "exporter/packages/scorm_package.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"

namespace zv::exporter {
namespace {

using namespace demo_fixture;

// The whole text is compared, so white space and attribute order count too. The guide's id goes
// into every identifier, and the references must agree with them: the default organization with
// ORG-guide-7 and the item's identifierref with RES-guide-7. The title is escaped in both places
// where it appears.
TEST(ScormManifest, Version12InFull) {
    EXPECT_EQ(
        build_scorm_manifest("Q&A <1>", "guide-7", ScormVersion::Scorm12),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest identifier=\"ZENTROVALE-guide-7\" version=\"1.0\"\n"
        "  xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
        "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
        "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <metadata>\n"
        "    <schema>ADL SCORM</schema>\n"
        "    <schemaversion>1.2</schemaversion>\n"
        "  </metadata>\n"
        "  <organizations default=\"ORG-guide-7\">\n"
        "    <organization identifier=\"ORG-guide-7\">\n"
        "      <title>Q&amp;A &lt;1&gt;</title>\n"
        "      <item identifier=\"ITEM-guide-7\" identifierref=\"RES-guide-7\" isvisible=\"true\">\n"
        "        <title>Q&amp;A &lt;1&gt;</title>\n"
        "      </item>\n"
        "    </organization>\n"
        "  </organizations>\n"
        "  <resources>\n"
        "    <resource identifier=\"RES-guide-7\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"index.html\">\n"
        "      <file href=\"index.html\"/>\n"
        "    </resource>\n"
        "  </resources>\n"
        "</manifest>\n");
}

// Only the parts that differ from version 1.2 are looked for. The quote in the id must come out as
// &quot; everywhere, or it would end the attribute early.
TEST(ScormManifest, Version2004DiffersInNamespacesSchemaVersionAndResourceType) {
    const auto manifest = build_scorm_manifest("T", "g\"1", ScormVersion::Scorm2004);
    EXPECT_NE(manifest.find("<manifest identifier=\"ZENTROVALE-g&quot;1\" version=\"1.0\"\n"
                            "  xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\"\n"
                            "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\"\n"
                            "  xmlns:adlseq=\"http://www.adlnet.org/xsd/adlseq_v1p3\"\n"
                            "  xmlns:adlnav=\"http://www.adlnet.org/xsd/adlnav_v1p3\"\n"
                            "  xmlns:imsss=\"http://www.imsglobal.org/xsd/imsss\">\n  <metadata>\n"),
              std::string::npos);
    EXPECT_NE(manifest.find("<schemaversion>2004 3rd Edition</schemaversion>"), std::string::npos);
    EXPECT_NE(manifest.find("<item identifier=\"ITEM-g&quot;1\" identifierref=\"RES-g&quot;1\">\n"), std::string::npos);
    // XML names are case-sensitive: 2004 writes scormType where 1.2 writes scormtype, and the
    // searches below make sure that nothing of the 1.2 form is left.
    EXPECT_NE(manifest.find("type=\"webcontent\" adlcp:scormType=\"sco\" href=\"index.html\">"), std::string::npos);
    EXPECT_EQ(manifest.find("isvisible"), std::string::npos);
    EXPECT_EQ(manifest.find("scormtype"), std::string::npos);
    EXPECT_EQ(manifest.find("xmlns:xsi"), std::string::npos);
}

TEST(ScormPage, TheLmsScriptStandsDirectlyBeforeTheBodyEnd) {
    const auto guide = guide_of({step_item("開く", {capture_of("one", 64, 48)})});
    // Rendered from the same guide and the same empty picture map as the page, so any difference
    // between the two comes from the SCORM part.
    const auto demo = render_demo_html(guide, {}, {});
    const auto page = render_scorm_page(guide, {}, ScormVersion::Scorm2004, false, {});
    constexpr std::string_view demo_script_tail = "render();\n</script>\n";
    // The position just after the demo's own closing script tag. Up to here the page must equal
    // the demo byte for byte, and the LMS script must follow at once.
    const auto demo_script_end = demo.find(demo_script_tail) + demo_script_tail.size();
    EXPECT_EQ(page.substr(0, demo_script_end), demo.substr(0, demo_script_end));
    EXPECT_TRUE(page.substr(demo_script_end)
                    .starts_with("<script>\n(function () {\n  var scormVer = \"2004\";\n"
                                 "  var practiceAtStart = false;\n"));
    EXPECT_TRUE(page.ends_with("})();\n</script>\n</body>\n</html>\n"));
    // First and last match are the same position, so the added script did not bring a second
    // closing tag with it.
    EXPECT_EQ(page.find("</body>"), page.rfind("</body>"));
    // The version and the practice flag both reach the script as literals; this call uses the
    // opposite of the values above.
    EXPECT_NE(render_scorm_page(guide, {}, ScormVersion::Scorm12, true, {})
                  .find("  var scormVer = \"1.2\";\n  var practiceAtStart = true;\n"),
              std::string::npos);
}

// Gives each test a temporary folder for its archives and one picture map, used for the export and
// for the page it is compared with.
class ScormPackage : public test::TempFolderTest {
protected:
    // Goes through dispatch_export by format name, so the tests also cover that the name leads to
    // the right SCORM version.
    Result<model::ExportResult, ExportError> run(std::string_view format, const model::GuideDocument& guide,
                                                 const std::string& output, const model::ExportOptions& options = {}) {
        return dispatch_export({format, guide, pictures_, output, options, false, "", {}});
    }

    // Returns empty text when the archive or the entry cannot be read. An archive that does not
    // open is reported here; an unreadable entry shows only when the caller compares the text.
    std::string entry(const std::filesystem::path& archive, std::string_view name) {
        const auto zip = util::ZipReader::open(archive);
        EXPECT_TRUE(zip);
        if (!zip) return {};
        const auto bytes = zip->read(name, nullptr, 1 << 24);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string{};
    }

    PictureMap pictures_ = {{"images/one.png", png_of_size(64, 48)}};
};

// Each version is written to a file named after its format, and the 2004 archive is used again
// after the loop.
TEST_F(ScormPackage, BothVersionsHoldTheManifestThenThePageAndValidate) {
    const std::string schemas = std::string(ZV_TESTDATA_DIR) + "/schemas/";
    const auto guide = guide_of({step_item("開く", {capture_of("one", 64, 48)})});
    const struct {
        std::string_view format;
        ScormVersion version;
        std::string schema;
    } cases[] = {{"scorm_1_2", ScormVersion::Scorm12, schemas + "scorm12edition/zz_driver_scorm12.xsd"},
                 {"scorm_2004", ScormVersion::Scorm2004, schemas + "scorm20043rdedition/zz_driver_scorm2004.xsd"}};
    for (const auto& c : cases) {
        const auto output = dir_ / (std::string(c.format) + ".zip");
        const auto written = run(c.format, guide, output.string());
        ASSERT_TRUE(written) << c.format;
        // The size reported to the caller must be that of the finished file on disk, with the zip
        // directory at its end included.
        EXPECT_EQ(written->file_size_bytes, std::filesystem::file_size(output));
        // The order of the names counts as well: the manifest comes first.
        EXPECT_EQ(util::ZipReader::open(output)->entry_names(),
                  (std::vector<std::string>{"imsmanifest.xml", "index.html"}));
        const auto manifest = entry(output, "imsmanifest.xml");
        EXPECT_EQ(manifest, build_scorm_manifest("申請デモ", "guide-demo", c.version));
        // The options are left at their defaults, so the expected page has practice mode switched
        // on.
        EXPECT_EQ(entry(output, "index.html"), render_scorm_page(guide, pictures_, c.version, true, {})) << c.format;

        // xmllint reads from disk, so the manifest taken from the archive is written out as a file
        // of its own.
        const auto manifest_file = dir_ / (std::string(c.format) + ".xml");
        test::write_text_file(manifest_file, manifest);
        const auto [status, said] =
            test::run_tool("xmllint --noout --schema '" + c.schema + "' '" + manifest_file.string() + "'");
        EXPECT_EQ(status, 0) << c.format << ": " << said;
        EXPECT_NE(said.find("validates"), std::string::npos) << said;
    }
    const auto [status, listing] = test::run_tool("zipinfo '" + (dir_ / "scorm_2004.zip").string() + "'");
    // 1980-01-01 is the earliest date a zip entry can hold. In the pattern below the dot after
    // "def" stands for the letter zipinfo adds for the deflate variant, and since a dot does not
    // match a line break, the two entries must be on neighbouring lines.
    EXPECT_EQ(status, 0) << listing;
    // Both entries deflated and dated 1980-01-01 00:00.
    EXPECT_TRUE(std::regex_search(
        listing, std::regex("def. 80-Jan-01 00:00 imsmanifest.xml\n.* def. 80-Jan-01 00:00 index.html\n")))
        << listing;
}

TEST_F(ScormPackage, UntitledCourseAndThePracticeSwitch) {
    auto guide = guide_of({});
    // Without a title the manifest and the page each use a fallback of their own, and the two
    // texts differ.
    guide.metadata.title.clear();
    model::ExportOptions guide_mode;
    // The counterpart of the default: the switch must travel from the export options through the
    // dispatcher into the page's script.
    guide_mode.scorm_practice_mode = false;
    const auto output = dir_ / "course.zip";
    ASSERT_TRUE(run("scorm_1_2", guide, output.string(), guide_mode));
    const auto manifest = entry(output, "imsmanifest.xml");
    EXPECT_NE(manifest.find("      <title>Zentrovale Course</title>\n"), std::string::npos);
    EXPECT_NE(manifest.find("        <title>Zentrovale Course</title>\n"), std::string::npos);
    const auto page = entry(output, "index.html");
    EXPECT_NE(page.find("<title>クリック進行デモ - 体験デモ</title>"), std::string::npos);
    EXPECT_NE(page.find("var practiceAtStart = false;"), std::string::npos);
}

// The folder "missing" is never made, and the export does not create it but returns an error. The
// detail may be any text as long as there is some.
TEST_F(ScormPackage, AnOutputThatCannotBeCreatedFails) {
    const auto refused = run("scorm_2004", guide_of({}), (dir_ / "missing" / "course.zip").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ExportErrorKind::OutputFailed);
    EXPECT_FALSE(refused.error().detail.empty());
}

}  // namespace
}  // namespace zv::exporter
