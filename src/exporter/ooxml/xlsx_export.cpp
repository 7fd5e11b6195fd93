/*
 * Builds a step table in memory through libxlsxwriter and saves it as a workbook that gets its
 * final name last. export_xlsx makes the picture folder, the output file and the workbook, in that
 * order, and passes them to a SheetWriter. That writes the fixed rows at the top, then visits the
 * guide's items, with one add overload for each kind of item. The overloads share a row position
 * and a step counter, so the rows follow the guide's order. Closing the workbook writes the
 * package, and the commit after it puts the file in place.
 */
#include "exporter/ooxml/xlsx_export.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html_text.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/ooxml/office_items.hpp"
#include "exporter/ooxml/xlsx_picture_folder.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/step_png.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

// Rows count from 0, so these are sheet rows 1, 2, 4 and 5; sheet row 3 stays empty between the
// author line and the table.
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kAuthorRow = 1;
constexpr lxw_row_t kHeaderRow = 3;
constexpr lxw_row_t kFirstItemRow = 4;
constexpr double kTitleFontSize = 14;
// Colours are given as 0xRRGGBB.
constexpr lxw_color_t kHeaderFill = 0xE2E8F0;
constexpr lxw_color_t kAccentFill = 0xDBEAFE;
constexpr double kMaxPictureWidth = 420.0;
// Row heights are in points, and a pixel at 96 dpi is 0.75 points; the slightly larger factor
// leaves a little room in the row beyond the picture.
constexpr double kPointsPerPixel = 0.78;
constexpr double kMinPictureRowHeight = 40.0;

struct Column {
    std::string_view header;
    double width;  // in characters
};

// The check-box column, when there is one, comes first; the picture column is always last.
struct Columns {
    // Empty when the sheet has no check boxes; adding a step tests this before it writes a box.
    std::optional<lxw_col_t> check;
    lxw_col_t number;
    lxw_col_t description;
    lxw_col_t picture;
    // Indexed by sheet column: headings[i] names and sizes column i, so its order has to match the
    // positions above.
    std::vector<Column> headings;
};

// Picks one of two fixed layouts. With check boxes the description is column 2 and the picture
// column 3; without them each moves one to the left, and the description is 48 characters wide
// instead of 46.
Columns columns_for(bool include_checkboxes) {
    if (include_checkboxes) {
        return {0,
                1,
                2,
                3,
                {{texts::kXlsxCheckHeader, 8},
                 {texts::kXlsxNumberHeader, 8},
                 {texts::kXlsxDescriptionHeader, 46},
                 {texts::kXlsxPictureHeader, 64}}};
    }
    return {std::nullopt,
            0,
            1,
            2,
            {{texts::kXlsxNumberHeader, 8}, {texts::kXlsxDescriptionHeader, 48}, {texts::kXlsxPictureHeader, 64}}};
}

// A guide text as a cell holds it: only the characters XML can hold (and so never cut short at a
// NUL by the writer's C strings).
std::string cell_text(std::string_view text) { return xml_characters(text); }

// Frees a workbook that is given up before it is closed, without saving it. workbook_close frees
// the workbook itself, so the handle has to be released for that call, or the memory would be
// freed twice.
struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Also takes codes picked in export_xlsx, for failures where there is no code from the writer to
// pass on.
ExportError writer_failure(lxw_error error) { return ExportError::output_failed(lxw_strerror(error)); }

// The formats belong to the workbook, so the pointers are valid only until it is closed or freed,
// and nothing here frees them.
struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* accent;
    lxw_format* wrap;
};

// Adds a new format on each call; the header and accent formats differ only in their fill.
lxw_format* filled_bold(lxw_workbook* workbook, lxw_color_t fill) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_bold(format);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, fill);
    return format;
}

// The initialiser goes by position, so its four values have to stay in the field order of Formats.
Formats add_formats(lxw_workbook* workbook) {
    Formats formats{workbook_add_format(workbook), filled_bold(workbook, kHeaderFill),
                    filled_bold(workbook, kAccentFill), workbook_add_format(workbook)};
    format_set_bold(formats.title);
    format_set_font_size(formats.title, kTitleFontSize);
    format_set_text_wrap(formats.wrap);
    return formats;
}

// Writes one sheet, once: the row and the step counter are never reset. It keeps references to the
// guide, the render context and the picture folder, which have to outlive it.
class SheetWriter {
public:
    // The order of the captures is handed over up front, while add_picture takes them one by one
    // in item order, the first of each step. A change to which captures are placed has to be made
    // on both sides.
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* sheet, XlsxPictureFolder& picture_folder,
                const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes,
                const RenderContext& render)
        : sheet_(sheet), picture_folder_(picture_folder), guide_(guide), render_(render),
          pictures_(step_pictures_ahead(pictures, std::nullopt, step_capture_order(guide.items, true), render)),
          columns_(columns_for(include_checkboxes)), formats_(add_formats(workbook)) {}

    Result<void, ExportError> write() {
        const auto title = cell_text(office_title(guide_));
        // The writer's code for success is 0, so the branch runs only on an error, such as a text
        // over Excel's limit of 32,767 characters. The same error in describe only leaves its cell
        // empty.
        if (const auto error = worksheet_write_string(sheet_, kTitleRow, 0, title.c_str(), formats_.title)) {
            return unexpected(writer_failure(error));
        }
        const auto author =
            cell_text(std::string(texts::kOfficeAuthorLabel) + guide_.metadata.author +
                      std::string(texts::kOfficeUpdatedLabel) + format_jst_date(guide_.metadata.updated_at));
        if (const auto error = worksheet_write_string(sheet_, kAuthorRow, 0, author.c_str(), nullptr)) {
            return unexpected(writer_failure(error));
        }
        for (lxw_col_t col = 0; col < columns_.headings.size(); ++col) {
            // A heading is a view, which need not end in a NUL, so the C call gets a string made
            // from it.
            const std::string header(columns_.headings[col].header);
            worksheet_write_string(sheet_, kHeaderRow, col, header.c_str(), formats_.header);
            worksheet_set_column(sheet_, col, col, columns_.headings[col].width, nullptr);
        }
        for (const auto& item : guide_.items) {
            // The type held by the item selects the add overload, so a new kind of item needs an
            // overload that accepts it before this compiles.
            if (auto added = std::visit([&](const auto& value) { return add(value); }, item.value); !added) {
                return added;
            }
            // Each item takes exactly one row, even if its cells were refused: the third item has
            // row_ 6, which is sheet row 7.
            ++row_;
        }
        return {};
    }

private:
    std::string_view language() const { return guide_.source_language; }

    // Writes to the current row without moving on, so a step can put its number, box and picture
    // beside the text.
    void describe(std::string_view text, lxw_format* format) {
        const auto cell = cell_text(text);
        worksheet_write_string(sheet_, row_, columns_.description, cell.c_str(), format);
    }

    // Leaves the counter alone, as branches and callouts do, so steps on both sides of a section
    // are numbered straight through.
    Result<void, ExportError> add(const model::SectionItem& section) {
        describe(text_in(section.title, language()), formats_.accent);
        return {};
    }
    Result<void, ExportError> add(const model::BranchItem& branch) {
        describe(office_branch_line(branch, language()), formats_.accent);
        return {};
    }
    Result<void, ExportError> add(const model::CalloutItem& callout) {
        describe(office_callout_line(callout, language()), formats_.wrap);
        return {};
    }
    Result<void, ExportError> add(const model::StepItem& step) {
        if (columns_.check) {
            const std::string box(texts::kOfficeCheckbox);
            worksheet_write_string(sheet_, row_, *columns_.check, box.c_str(), nullptr);
        }
        // The counter goes up before the write, so the first step is 1, and a refused cell does
        // not shift the later numbers.
        worksheet_write_number(sheet_, row_, columns_.number, ++counter_, nullptr);
        describe(office_step_sentence(step, language(), render_), formats_.wrap);
        if (step.captures.empty()) return {};
        return add_picture(step.captures.front());
    }

    // A picture that does not render, or that the workbook refuses, is left out; one that cannot be
    // put in the picture folder fails the export, as the workbook could not be saved with it.
    Result<void, ExportError> add_picture(const model::CaptureItem& capture) {
        const auto picture = pictures_.take(capture);
        if (!picture) return {};
        const auto file = picture_folder_.add(picture->png);
        if (!file) return unexpected(file.error());
        const double scale = shrink_to_width(picture->width, kMaxPictureWidth);
        // A picture floats over the cells and does not stretch its row, so the height is set here.
        // At a scale of 0.25, a picture 1000 pixels high needs 1000 * 0.25 * 0.78 = 195 points;
        // one 100 pixels high would need 19.5 and is raised to 40.
        worksheet_set_row(sheet_, row_, std::max(kMinPictureRowHeight, picture->height * scale * kPointsPerPixel),
                          nullptr);
        // Zeroed first, so that options not set below keep the writer's defaults; the same scale
        // both ways keeps the proportions.
        lxw_image_options options{};
        options.x_scale = scale;
        options.y_scale = scale;
        // Without a description of its own, the picture would be described by its file's name.
        char no_description[] = "";
        options.description = no_description;
        worksheet_insert_image_opt(sheet_, row_, columns_.picture, file->c_str(), &options);
        return {};
    }

    lxw_worksheet* sheet_;
    XlsxPictureFolder& picture_folder_;
    const model::GuideDocument& guide_;
    const RenderContext& render_;
    StepPictureAhead pictures_;
    Columns columns_;
    Formats formats_;
    // The row of the item being added; write moves it, and the add overloads only read it.
    lxw_row_t row_ = kFirstItemRow;
    std::uint32_t counter_ = 0;
};

}  // namespace

Result<std::uint64_t, ExportError> export_xlsx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render) {
    // The folder outlives the workbook, which reads the pictures from it while it is saved. The
    // writer's own temporary files go there too. The workbook is saved into an output file by the
    // path this process opens it by, and takes its name once saved.
    auto picture_folder = XlsxPictureFolder::create();
    if (!picture_folder) return unexpected(std::move(picture_folder).error());
    // A path the workbook cannot be saved to fails as the writer reports it.
    auto file = OutputFile::create(output_path);
    if (!file) return unexpected(writer_failure(LXW_ERROR_CREATING_XLSX_FILE));
    // tmpdir is a pointer to non-const characters, hence this copy of the path. It is declared
    // before the workbook so that it is destroyed after it.
    std::string temp_folder = picture_folder->path().string();
    lxw_workbook_options options{};
    options.tmpdir = temp_folder.data();
    WorkbookHandle workbook(workbook_new_opt(file->writable_path().c_str(), &options));
    // A null workbook carries no error code, so the one for failed memory is reported.
    if (!workbook) return unexpected(writer_failure(LXW_ERROR_MEMORY_MALLOC_FAILED));
    const std::string sheet_name(texts::kXlsxSheetName);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), sheet_name.c_str());
    if (!sheet) return unexpected(ExportError::output_failed(std::string(texts::kXlsxSheetNameFailed)));
    // The SheetWriter is a temporary that is gone before the workbook is closed, along with the
    // pictures it still holds.
    if (auto written =
            SheetWriter(workbook.get(), sheet, *picture_folder, guide, pictures, include_checkboxes, render).write();
        !written) {
        return unexpected(std::move(written).error());
    }
    // Closing saves the workbook and frees it, whatever the outcome.
    if (const auto error = workbook_close(workbook.release())) return unexpected(writer_failure(error));
    // Reached only when the workbook closed without an error, so a failed save does not take the
    // output's name. The size is read by that name and therefore has to come after the commit.
    if (auto committed = file->commit(); !committed) return unexpected(std::move(committed).error());
    return output_file_size(output_path);
}

ExportOutcome write_xlsx_export(const ExportJob& job) { return run_office_writer(export_xlsx, job); }

}  // namespace zv::exporter
