#include "exporter/packages/zip_package.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "exporter/exported_captures.hpp"
#include "exporter/html/html_page.hpp"
#include "exporter/output_files.hpp"
#include "exporter/packages/json_folder.hpp"
#include "exporter/picture/render.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "exporter/picture/step_png.hpp"
#include "json/writer.hpp"
#include "storage/storage_name.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kGuideEntry = "guide.json";
constexpr std::string_view kPageEntry = "index.html";
constexpr std::string_view kReportEntry = "problem_report.json";
constexpr std::string_view kEventLogsEntry = "event_logs.json";
constexpr std::string_view kImagesFolder = "images/";

using PackageStep = Result<void, ExportError>;
// How the page entry is written: whole, or as it is made.
using PageEntry = std::function<Result<void, std::string>(util::ZipWriter& zip, std::string_view name)>;

ExportError archive_failure(std::string text) { return ExportError::output_failed(std::move(text)); }

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(json::Null{});
}

std::string problem_report_json(const model::GuideDocument& guide, const model::ExportOptions& options) {
    const json::Value report = json::Object{
        {"problemDescription", optional_text(options.problem_description)},
        {"systemContext", model::convert_system_context_to_value(guide.system_context)},
        {"ticketNumber", optional_text(options.ticket_number)},
    };
    return json::write_value(report, json::Layout::Indented);
}

// The entry name of a picture. Names come from the guide: only the last component is kept, in the
// form the vault stores it under, so that unpacking the archive cannot write outside its folder.
std::string picture_entry_name(std::string_view image_file) {
    return std::string(kImagesFolder) + storage::sanitize_storage_name(image_file);
}

// The report shows each picture as the exports do; one that cannot be rendered goes in as stored.
std::vector<std::uint8_t> report_picture(const std::vector<std::uint8_t>& stored, const model::CaptureItem& capture,
                                         const RenderContext& render) {
    auto rendered = render_step_picture(stored, capture, std::nullopt, render);
    return rendered ? std::move(rendered->png) : stored;
}

// A picture entry of the archive and the capture whose picture it holds.
struct PictureEntry {
    std::string name;
    const model::CaptureItem* capture = nullptr;
};

// The picture entries and, in a report, the name of the entry of its own that a capture's picture
// went into, by the capture's position among those of the top-level steps.
struct PicturePlan {
    std::vector<PictureEntry> entries;
    std::map<std::size_t, std::string> own_entries;
};

// "images/cap-1.png" with "_2" before its extension; a name without one takes it at its end.
std::string numbered_entry_name(std::string_view name, std::size_t number) {
    const auto dot = name.rfind('.');
    const auto cut = dot == std::string_view::npos || dot < kImagesFolder.size() ? name.size() : dot;
    return std::string(name.substr(0, cut)) + "_" + std::to_string(number) + std::string(name.substr(cut));
}

// Captures of the top-level steps share picture files (a duplicated step names its original's).
// The shared package holds each file once, from the first capture naming it, and every capture naming
// it reads it from there on import. The report holds each finished picture once: captures of one
// file that draw alike share its entry, and each other drawing of the file gets an entry of its own,
// numbered after the file's, which the report's "guide.json" names for its captures.
PicturePlan plan_pictures(const model::GuideDocument& guide, PackageMode mode, const RenderContext& render) {
    const auto order = step_capture_order(guide.items, false);
    std::set<std::string> taken;
    for (const auto* capture : order) taken.insert(picture_entry_name(capture->image_file));
    PicturePlan plan;
    std::unordered_map<std::string, std::vector<std::size_t>> drawings;  // file's entry name: its entries
    std::unordered_map<std::string, std::size_t> next_number;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const auto* capture = order[position];
        const auto name = picture_entry_name(capture->image_file);
        auto& of_file = drawings[name];
        if (of_file.empty()) {
            of_file.push_back(plan.entries.size());
            plan.entries.push_back({name, capture});
            continue;
        }
        if (mode == PackageMode::SharedPackage) continue;
        const auto alike = std::ranges::find_if(
            of_file, [&](std::size_t i) { return draw_alike(*plan.entries[i].capture, *capture, render); });
        if (alike != of_file.end()) {
            const auto& entry = plan.entries[*alike];
            if (entry.name != name) plan.own_entries.emplace(position, entry.name);
            continue;
        }
        auto& number = next_number.try_emplace(name, 2).first->second;
        std::string own = numbered_entry_name(name, number++);
        while (!taken.insert(own).second) own = numbered_entry_name(name, number++);
        of_file.push_back(plan.entries.size());
        plan.entries.push_back({own, capture});
        plan.own_entries.emplace(position, std::move(own));
    }
    return plan;
}

// The report's guide, whose captures name the entries that hold their pictures.
std::optional<model::GuideDocument> with_own_entries(const model::GuideDocument& guide, const PicturePlan& plan) {
    if (plan.own_entries.empty()) return std::nullopt;
    auto renamed = guide;
    std::size_t position = 0;
    for (auto& item : renamed.items) {
        auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        for (auto& capture : step->captures) {
            const auto own = plan.own_entries.find(position++);
            if (own != plan.own_entries.end()) capture.image_file = own->second;
        }
    }
    return renamed;
}

PackageStep checked(Result<void, std::string> added) {
    if (!added) return unexpected(archive_failure(std::move(added).error()));
    return {};
}

PackageStep add_documents(util::ZipWriter& zip, const model::GuideDocument& guide, const PageEntry& page,
                          PackageMode mode, const model::ExportOptions& options) {
    const auto text_entry = [&](std::string_view name, std::string_view text) { return checked(zip.add(name, text)); };
    if (auto added = text_entry(kGuideEntry, format_guide_json(guide)); !added) return added;
    if (auto added = checked(page(zip, kPageEntry)); !added) return added;
    if (mode == PackageMode::SharedPackage) return {};
    if (auto added = text_entry(kReportEntry, problem_report_json(guide, options)); !added) return added;
    if (options.include_event_logs.value_or(false) && options.event_logs) {
        return text_entry(kEventLogsEntry, json::write_value(json::Array(*options.event_logs), json::Layout::Indented));
    }
    return {};
}

// The pictures of the plan, each loaded, rendered for a report and compressed on the picture queue's
// threads a few ahead of the archive, then added in step order.
PackageStep add_pictures(util::ZipWriter& zip, const PicturePlan& plan, const StoredPictures& pictures,
                         PackageMode mode, const RenderContext& render) {
    using Entry = std::optional<util::DeflatedEntry>;  // none: no stored picture
    std::vector<const model::CaptureItem*> order;
    for (const auto& entry : plan.entries) order.push_back(entry.capture);
    const auto prepare = [&pictures, &render, mode](const model::CaptureItem& capture) -> Result<Entry, std::string> {
        auto stored = pictures.load(capture.image_file);
        if (!stored) return Entry();
        const auto bytes =
            mode == PackageMode::ProblemReport ? report_picture(*stored, capture, render) : std::move(*stored);
        auto deflated = util::deflate_zip_entry(bytes);
        if (!deflated) return unexpected(std::move(deflated).error());
        return Entry(std::move(deflated).value());
    };
    StepPictureQueue<Entry> entries(order, prepare);
    for (const auto& planned : plan.entries) {
        auto entry = entries.take(*planned.capture);
        if (!entry) return unexpected(archive_failure(std::move(entry).error()));
        if (!*entry) continue;
        if (auto added = checked(zip.add(planned.name, **entry)); !added) return added;
    }
    return {};
}

Result<std::uint64_t, ExportError> write_package(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const std::string& output_path, const PageEntry& page,
                                                 PackageMode mode, const model::ExportOptions& options,
                                                 const RenderContext& render) {
    const util::WipingBuffer* password = model::has_package_password(options) ? &*options.password : nullptr;
    const auto plan = plan_pictures(guide, mode, render);
    const auto renamed = with_own_entries(guide, plan);
    const auto fill = [&](util::ZipWriter& zip) {
        auto added = add_documents(zip, renamed ? *renamed : guide, page, mode, options);
        if (added) added = add_pictures(zip, plan, pictures, mode, render);
        return added;
    };
    if (auto written = write_zip_output(output_path, fill, password); !written) return unexpected(written.error());
    return output_file_size(output_path);
}

// The guide's page as the HTML export renders it, written into its entry piece by piece as it is
// made, so that the page is never held whole.
ExportOutcome write_package_export(const ExportJob& job, PackageMode mode) {
    const auto page = [&](util::ZipWriter& zip, std::string_view name) -> Result<void, std::string> {
        if (auto opened = zip.open_entry(name); !opened) return opened;
        Result<void, std::string> written;
        write_html_page(
            [&](std::string_view piece) {
                written = zip.write(piece);
                return bool(written);
            },
            job.guide, job.pictures, job.options.include_checkboxes, job.layout, job.include_timestamps, job.render);
        if (!written) return written;
        return zip.close_entry();
    };
    auto size = write_package(job.guide, job.pictures, job.output_path, page, mode, job.options, job.render);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace

Result<std::uint64_t, ExportError> write_zip_package(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                     const std::string& output_path, std::string_view page_html,
                                                     PackageMode mode, const model::ExportOptions& options,
                                                     const RenderContext& render) {
    const auto page = [page_html](util::ZipWriter& zip, std::string_view name) { return zip.add(name, page_html); };
    return write_package(guide, pictures, output_path, page, mode, options, render);
}

ExportOutcome write_shared_package(const ExportJob& job) {
    return write_package_export(job, PackageMode::SharedPackage);
}

ExportOutcome write_problem_report_zip(const ExportJob& job) {
    return write_package_export(job, PackageMode::ProblemReport);
}

}  // namespace zv::exporter
