// A guide whose texts are made to break documents goes out through every writer: markup and script,
// the end of a CDATA section, characters XML cannot hold, a right-to-left override, a word of
// 10,000 letters, texts a spreadsheet would take for formulas, and Markdown structure. Each output
// is opened by the program that reads it, and must show the texts as written.

#include <gtest/gtest.h>

#include "exporter/handbook.hpp"
#include "exporter/html/flowchart_svg.hpp"
#include "json/writer.hpp"
#include "model/read_guide.hpp"
#include "office_fixture.hpp"

namespace zv::exporter {
namespace {

using namespace std::string_literals;

// A comment opener ahead of a script tag keeps a script element holding the text from closing.
const std::string kMarkup = "<!--<script>alert('script')</script><img src=x onerror=alert('img')>";
// Holds an ampersand both bare and as a finished entity. A writer that escapes once shows &amp;
// again to the reader; one that skips escaping shows a lone &.
const std::string kCdataEnd = "]]> & &amp; </w:t>";
// After the override character a display runs the letters backwards, so gpj.exe looks like
// exe.jpg.
const std::string kReversed = "\u202Egpj.exe";
// Offers no space to wrap at, so a layout has to break inside the word or let it run on.
const std::string kLongWord(10000, 'W');
const std::string kHyperlinkFormula = "=HYPERLINK(\"http://x.test\",\"x\")";
// The [def] part becomes a link only if the document also defines it, which the description of
// handbook_ below tries to do.
const std::string kMarkdownLine = "# h *em* `code` [link](javascript:alert('md')) [def] | t |";
// The s suffix keeps the whole length. Without it the string would end at the embedded zero and
// lose the last two characters.
const std::string kControls = "\x01\x02\x08\x0B\x0C\x1B\x1F\0\uFFFE\uFFFF"s;
// Copies kHyperlinkFormula, so it must stay below it: constants in one file are initialised from
// top to bottom.
const std::string kFormulas[] = {kHyperlinkFormula, "+1+2", "@SUM(A1)", "-3+4"};

// The texts every output that shows the top-level steps must show as written.
std::vector<std::string> step_markers() {
    // Every entry must occur in a top-level step of hostile_guide(). The last two are lines of
    // step-8, and kCdataEnd is the second line of step-1. kControls is left out because some
    // formats cannot carry those characters.
    return {kMarkup,    kCdataEnd, kReversed,     kLongWord, kHyperlinkFormula, "+1+2",
            "@SUM(A1)", "-3+4",    kMarkdownLine, "- item",  "1. item"};
}

// Every step also carries the markup as its timestamp and expected result, so these fields are
// tried wherever a step is written, whatever its sentence.
model::GuideItem step(std::string id, std::string sentence, std::vector<model::CaptureItem> captures = {}) {
    return model::GuideItem{{model::StepItem{.id = std::move(id),
                                             .action = {.type = "left_click", .timestamp = kMarkup},
                                             .text = {{"ja-JP", {.instruction = std::move(sentence)}}},
                                             .expected_result = model::LocalizedText{{"ja-JP", kMarkup}},
                                             .captures = std::move(captures)}}};
}

// The file name and the 320 by 200 size must agree with the entries of pictures_, which are keyed
// by the same path. The bubble's text puts markup and control characters into what is drawn on the
// picture as well.
model::CaptureItem capture(const std::string& id) {
    model::AnnotationItem bubble{.id = "ann-" + id,
                                 .kind = "callout",
                                 .source = "manual",
                                 .geometry = {model::RectShape{10, 10, 200, 60}},
                                 .text = kMarkup + kControls};
    return model::CaptureItem{.id = id,
                              .image_file = "images/" + id + ".png",
                              .width = 320,
                              .height = 200,
                              .annotations = {std::move(bubble)}};
}

// Puts a difficult text into each kind of place a writer has to fill: titles, author, colour, QR
// text, QA fields, callout kind, branch and case titles, sub-steps and annotations. The tests rely
// on where some of these stand, so moving a text can break an expectation further down.
model::GuideDocument hostile_guide() {
    model::GuideDocument guide;
    guide.guide_id = "guide-hostile";
    guide.languages = {"ja-JP"};
    guide.metadata.title = {{"ja-JP", kMarkup + kReversed + kControls}};
    guide.metadata.subtitle = model::LocalizedText{{"ja-JP", kCdataEnd + kControls}};
    guide.metadata.author = kCdataEnd;
    // A well-formed date, unlike the handbook's, whose update time is markup. Both paths through
    // the date formatting are therefore tried.
    guide.metadata.updated_at = "2026-03-01T15:00:00+00:00";
    // Closes the style element if it is copied into a style sheet as it stands.
    guide.metadata.brand_color = "red;}</style><script>alert('colour')</script>";
    guide.metadata.qr_code_text = kMarkup;
    guide.qa = model::QaSummary{kMarkup, kCdataEnd, "=1+1", kReversed};

    // The control characters stand just before the line break. Where a format drops them, the two
    // texts must still be on separate lines, as the XLIFF test spells out.
    auto first = step("step-1", kMarkup + kControls + "\n" + kCdataEnd, {capture("cap-1")});
    // step() takes no sub-steps, so they are added afterwards, before the step is moved into the
    // items.
    std::get<model::StepItem>(first.value).sub_steps = {
        model::SubStepItem{.id = "sub-1", .text = {{"ja-JP", {.instruction = "@SUM(A1)" + kControls}}}}};
    model::BranchItem branch{.id = "branch-1",
                             .title = {{"ja-JP", kReversed + kMarkup}},
                             .cases = {model::BranchCase{.id = "case-1",
                                                         .condition = {{"ja-JP", kMarkdownLine + kControls}},
                                                         .items = {step("step-in-case", "+1+2" + kControls)}}}};
    // Only step-1 and step-2 have pictures, which is why the demo counts two steps. Steps 3 to 6
    // each hold one formula-like text and nothing else, because the workbook test looks for a cell
    // whose whole value equals it. Step-8 adds a list, an indented line and a rule, which Markdown
    // would read as structure.
    guide.items = {
        model::GuideItem{{model::SectionItem{.id = "section-1", .title = {{"ja-JP", kHyperlinkFormula}}}}},
        std::move(first),
        model::GuideItem{{model::CalloutItem{.id = "callout-1",
                                             .kind = "warning\"><img src=x onerror=alert('kind')>",
                                             .text = {{"ja-JP", "-3+4 " + kCdataEnd + kControls}}}}},
        step("step-2", kLongWord, {capture("cap-2")}),
        model::GuideItem{{std::move(branch)}},
        step("step-3", kHyperlinkFormula),
        step("step-4", "+1+2"),
        step("step-5", "@SUM(A1)"),
        step("step-6", "-3+4"),
        step("step-7", kReversed),
        step("step-8", kMarkdownLine + "\n- item\n1. item\n    code\n---"),
    };
    return guide;
}

// Every output of the guide, written once for the whole suite into one folder.
class HostileText : public ::testing::Test {
protected:
    // Runs once before the first test, as the exports are slow and the tests only read them or add
    // files beside them. The process id keeps two runs at the same time apart, and clearing the
    // folder first removes what an earlier process with the same id may have left.
    static void SetUpTestSuite() {
        folder_ = std::filesystem::temp_directory_path() / ("zv-" + std::to_string(::getpid()) + "-HostileText");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        failures_ = export_everything();
    }
    static void TearDownTestSuite() {
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // fail a finished suite.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A fatal failure in SetUp skips the test body, so when an export has failed each test reports
    // that list instead of stumbling over an absent file.
    void SetUp() override { ASSERT_EQ(failures_, "") << "the exports themselves failed"; }

    static std::filesystem::path out(std::string_view name) { return folder_ / name; }

    static inline std::filesystem::path folder_;
    static inline std::string failures_;

    // Built before main from the text constants above, which are ready by then because they are
    // defined earlier in this file.
    static inline const model::GuideDocument guide_ = hostile_guide();
    // The keys must equal the image_file values made by capture().
    static inline const PictureMap pictures_ = {{"images/cap-1.png", png_of_size(320, 200)},
                                                {"images/cap-2.png", png_of_size(320, 200)}};
    // The description is a Markdown link definition. If it reached the document unescaped, the
    // [def] in step-8 would turn into a link to it.
    static inline const model::HandbookDocument handbook_{.handbook_id = "hb-hostile",
                                                          .title = kMarkup + kControls,
                                                          .description = "[def]: javascript:alert('def')\n- item",
                                                          .author = kReversed,
                                                          .brand_color = "#fff}</style><script>alert(1)</script>",
                                                          .guide_ids = {},
                                                          .created_at = "",
                                                          .updated_at = kMarkup};

private:
    // Writes every format of the guide and of the handbook; the failures, one a line.
    static std::string export_everything() {
        // Collects messages instead of stopping at the first, so one run names every format that
        // failed.
        std::string failures;
        model::ExportOptions options;
        // The optional parts are switched on because each brings more of the guide's texts into
        // the output; the timestamps, for instance, hold markup.
        options.include_checkboxes = true;
        options.include_timestamps = true;
        options.include_flowchart = true;
        options.markdown_embed_base64 = true;
        // The tests open the archive and read guide.json and index.html from it, so it has to stay
        // unencrypted.
        options.encrypt_zvale = false;
        options.ticket_number = kMarkup;
        options.problem_description = kCdataEnd + kControls;
        // The format name doubles as the file ending, and the tests find their input by it, as in
        // guide.scorm_1_2. The json export makes a folder of that name with guide.json inside.
        const std::string formats[] = {"pdf",       "docx",       "xlsx",      "pptx",  "gif",
                                       "html",      "markdown",   "html_demo", "zvale", "problem_report_zip",
                                       "scorm_1_2", "scorm_2004", "xliff",     "png",   "jpeg",
                                       "json"};
        for (const auto& format : formats) {
            const auto name = "guide." + format;
            const auto written = run_export(guide_, pictures_, format, out(name).string(), options, "t",
                                            PrivacyTokenEntry{"t", guide_.guide_id, 0}, 0);
            if (!written) failures += name + ": " + message(written.error()) + "\n";
        }
        for (const std::string format : {"html", "markdown", "docx", "pdf"}) {
            const auto name = "handbook." + format;
            // A handbook export needs a token for the handbook's id; the one used for the guide
            // would name another document.
            const PrivacyTokenEntry token{"t", handbook_.handbook_id, 0};
            const auto written = export_handbook_document(handbook_, {guide_}, pictures_, format, out(name).string(),
                                                          true, "t", token, 0);
            if (!written) failures += name + ": " + message(written.error()) + "\n";
        }
        // The flowchart is not a format of its own, so its SVG is written directly to be checked
        // as a separate document.
        test::write_text_file(out("flowchart.svg"), render_flowchart_svg(guide_).svg);
        return failures;
    }
};

TEST_F(HostileText, EveryXmlDocumentIsWellFormedAndValid) {
    const std::string schemas = ZV_TESTDATA_DIR "/schemas/";
    // Gives an empty string on success and the tool's own words otherwise, so a failed comparison
    // prints the reason. Without a schema only well-formedness is checked.
    const auto lint = [](const std::filesystem::path& file, const std::string& schema = "") {
        const auto [status, said] = test::run_tool(
            "xmllint --noout " + (schema.empty() ? "" : "--schema '" + schema + "' ") + "'" + file.string() + "'");
        return status == 0 ? std::string{} : said;
    };
    EXPECT_EQ(lint(out("guide.xliff"), schemas + "xliff20/xliff_core_2.0.xsd"), "");
    EXPECT_EQ(lint(out("flowchart.svg")), "");
    for (const auto& [format, schema] : {std::pair{"scorm_1_2", "scorm12edition/zz_driver_scorm12.xsd"},
                                         std::pair{"scorm_2004", "scorm20043rdedition/zz_driver_scorm2004.xsd"}}) {
        // Both courses name their manifest imsmanifest.xml, so each copy takes the format as a
        // prefix to keep the second from replacing the first.
        const auto manifest = out(std::string(format) + "-imsmanifest.xml");
        test::write_text_file(manifest, zip_entry_text(out("guide." + std::string(format)), "imsmanifest.xml"));
        EXPECT_EQ(lint(manifest, schemas + schema), "") << format;
    }
    for (const std::string document : {"guide.docx", "guide.xlsx", "guide.pptx", "handbook.docx"}) {
        EXPECT_EQ(xml_part_problems(out(document), out(document + "-parts")), "") << document;
    }
    // The texts survive as far as XML can hold them: the translator sees them as written.
    const auto xliff = test::read_text_file(out("guide.xliff"));
    // The control characters between the two texts are gone and the line break remains. The &amp;
    // of the original appears as &amp;amp;, so it reads back as it was written.
    EXPECT_NE(xliff.find("<source>&lt;!--&lt;script&gt;alert(&apos;script&apos;)&lt;/script&gt;&lt;img src=x "
                         "onerror=alert(&apos;img&apos;)&gt;\n]]&gt; &amp; &amp;amp; &lt;/w:t&gt;</source>"),
              std::string::npos);
}

// JSON can escape the control characters that XML cannot hold, so nothing may be lost here: the
// guide read back must equal the original in every field.
TEST_F(HostileText, JsonOutputsReadBackAsTheSameGuide) {
    for (const auto& text :
         {test::read_text_file(out("guide.json") / "guide.json"), zip_entry_text(out("guide.zvale"), "guide.json")}) {
        const auto read = model::read_guide_document(text);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, guide_);
    }
}

TEST_F(HostileText, PdfsPassTheirStructureCheck) {
    for (const std::string pdf : {"guide.pdf", "handbook.pdf"}) {
        const auto [status, said] = test::run_tool("qpdf --check '" + out(pdf).string() + "'");
        // qpdf also ends with a non-zero status for mere warnings, so those fail the test too.
        EXPECT_EQ(status, 0) << pdf << ": " << said;
    }
}

// Python's document libraries read the Word documents and the workbook named after the markers'
// file (a JSON list of texts): every marker must stand in a paragraph or cell as written, every
// formula-like marker must be a cell of its own holding text, and no cell may be a formula. Prints
// what is wrong, one a line.
constexpr std::string_view kOfficeReader = R"(
import docx, json, openpyxl, sys
markers, formulas = json.load(open(sys.argv[1]))
for path in sys.argv[2:4]:
    paragraphs = [p.text for p in docx.Document(path).paragraphs]
    for marker in markers:
        if not any(marker in p for p in paragraphs):
            print(path, "lacks", marker[:60])
book = openpyxl.load_workbook(sys.argv[4])
cells = [c for s in book.worksheets for r in s.iter_rows() for c in r if c.value is not None]
for cell in cells:
    if cell.data_type not in ("s", "n"):
        print("cell", cell.coordinate, "is of type", cell.data_type)
for marker in markers:
    if not any(marker in str(c.value) for c in cells):
        print("workbook lacks", marker[:60])
for formula in formulas:
    if not any(c.value == formula and c.data_type == "s" for c in cells):
        print("workbook has no text cell", formula)
)";

// Goes through the JSON writer so that quotes, backslashes and the override character reach Python
// as valid JSON.
std::string json_list(const std::vector<std::string>& texts) {
    json::Array list(texts.begin(), texts.end());
    return json::write_value(json::Value(std::move(list)));
}

TEST_F(HostileText, OfficeLibrariesReadTheTextsAsWrittenAndNoCellAsAFormula) {
    const auto markers = out("markers.json");
    // The two lists are joined by hand into one outer array, which the script unpacks into markers
    // and formulas in that order.
    test::write_text_file(markers, "[" + json_list(step_markers()) + "," +
                                       json_list(std::vector<std::string>(std::begin(kFormulas), std::end(kFormulas))) +
                                       "]");
    // The order of the files matters: the script takes the first as the markers, the next two as
    // Word documents and the last as the workbook.
    const auto [status, said] =
        run_python(folder_, kOfficeReader, {markers, out("guide.docx"), out("handbook.docx"), out("guide.xlsx")});
    EXPECT_EQ(status, 0) << said;
    // The script reports what it finds by printing and still ends with status 0, so the output has
    // to be empty as well.
    EXPECT_EQ(said, "");
}

TEST_F(HostileText, AnOfficeSuiteOpensEveryOfficeDocument) {
    // One run of the suite converts them all; each under a name of its own, as the PDFs are named
    // after them.
    const std::pair<std::string, std::string> documents[] = {{"guide.docx", "document.docx"},
                                                             {"guide.xlsx", "workbook.xlsx"},
                                                             {"guide.pptx", "slides.pptx"},
                                                             {"handbook.docx", "handbook-document.docx"}};
    std::string names;
    for (const auto& [written, name] : documents) {
        std::filesystem::copy_file(out(written), out(name), std::filesystem::copy_options::overwrite_existing);
        names += " " + name;
    }
    // A profile inside the test folder keeps the user's own settings, and an office suite that is
    // already open, out of the run. The document names are relative, hence the change of folder
    // first.
    const auto [status, said] = test::run_tool(
        "cd '" + folder_.string() + "' && soffice -env:UserInstallation=file://" + out("office-profile").string() +
        " --headless --norestore --convert-to pdf --outdir converted" + names);
    ASSERT_EQ(status, 0) << said;
    for (const auto& [written, name] : documents) {
        const auto pdf = out("converted") / std::filesystem::path(name).replace_extension(".pdf");
        // The final dash makes pdftotext write to standard output, where run_tool picks the text
        // up as the second value.
        const auto text = test::run_tool("pdftotext '" + pdf.string() + "' -").second;
        // Looks for short pieces without spaces, as a longer text may be broken over several lines
        // in a PDF. The suite's own output is added to the message because a failed conversion
        // would leave no text at all.
        EXPECT_NE(text.find("alert('img')"), std::string::npos) << written << ": " << said;
        EXPECT_NE(text.find("@SUM(A1)"), std::string::npos) << written;
    }
}

// Each page, and each Markdown document rendered to HTML, opened in Chromium: no dialog, no script
// error, no element the texts would have made, and every text shown as written.
TEST_F(HostileText, ChromiumShowsEveryPageAndMarkdownAsWritten) {
    struct Page {
        std::string file, kind;
        std::vector<std::string> shows;
    };
    // The demo and the courses show the first step with a picture once their script has run.
    const auto first_demo_step = "ステップ 1 / 2: " + kMarkup;
    // The names with -index.html are pages taken out of the archives in the loop below. The
    // flowchart lists no texts, so for it the check is only that it opens without dialogs, errors
    // or added elements.
    const std::vector<Page> pages = {
        {"guide.html", "html", step_markers()},
        {"guide.markdown", "markdown", step_markers()},
        {"handbook.html", "html", step_markers()},
        {"handbook.markdown", "markdown", step_markers()},
        {"guide.html_demo", "html", {first_demo_step}},
        {"zvale-index.html", "html", step_markers()},
        {"problem_report_zip-index.html", "html", step_markers()},
        {"scorm_1_2-index.html", "html", {first_demo_step}},
        {"scorm_2004-index.html", "html", {first_demo_step}},
        {"flowchart.svg", "svg", {}},
    };
    for (const std::string archive : {"zvale", "problem_report_zip", "scorm_1_2", "scorm_2004"}) {
        test::write_text_file(out(archive + "-index.html"), zip_entry_text(out("guide." + archive), "index.html"));
    }
    // Keyed by file name, this tells the browser test how to open each document and which texts to
    // look for.
    json::Object expected;
    for (const auto& page : pages) {
        json::Array shows(page.shows.begin(), page.shows.end());
        expected[page.file] = json::Object{{"kind", page.kind}, {"shows", std::move(shows)}};
    }
    test::write_text_file(out("pages.json"), json::write_value(json::Value(std::move(expected))));

    // The browser test runs from the frontend folder, where its tools are installed, and finds
    // pages.json and the documents through the environment variable. Both must be written before
    // this call.
    const auto [status, said] =
        test::run_tool("cd '" ZV_SOURCE_DIR "/frontend' && ZV_HOSTILE_PAGES='" + folder_.string() +
                       "' node_modules/.bin/vitest run --project built "
                       "tests/built/hostileExports.test.ts");
    EXPECT_EQ(status, 0) << said;
    // A run that skipped some pages could still end with status 0, so the number passed must match
    // the list, 10 for the ten pages above.
    EXPECT_NE(said.find(std::to_string(pages.size()) + " passed"), std::string::npos) << said;
}

}  // namespace
}  // namespace zv::exporter
