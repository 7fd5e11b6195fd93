#pragma once
// The options of one export (read from the front end, never written), the capture scope (read,
// never written) and the export result (written, never read).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.hpp"
#include "json/writer.hpp"
#include "model/geometry.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::model {

inline constexpr std::string_view kDefaultLayoutTemplate = "single_column";
inline constexpr std::string_view kDefaultXliffTargetLanguage = "en-US";
inline constexpr std::string_view kTelopCaptionStyle = "telop";
inline constexpr double kDefaultGifDelaySeconds = 1.8;

// Every key but include_checkboxes is optional; what an absent one means is given by the helpers
// below. The package password lives in a wiping buffer; the record deliberately has no writer and
// no text form, so that no log line or debug dump can carry it.
struct ExportOptions {
    bool include_checkboxes = false;
    std::optional<util::WipingBuffer> password;  // UTF-8 text
    std::optional<bool> encrypt_zvale;
    std::optional<bool> markdown_embed_base64;
    std::optional<std::string> ticket_number;
    std::optional<std::string> problem_description;
    std::optional<std::string> layout_template;
    std::optional<bool> include_timestamps;
    std::optional<bool> include_event_logs;
    std::optional<std::vector<json::Value>> event_logs;  // kept as received, never read as records
    std::optional<double> gif_delay_seconds;
    std::optional<std::string> author;
    std::optional<bool> include_flowchart;
    std::optional<bool> scorm_practice_mode;
    std::optional<std::string> xliff_target_language;
    std::optional<std::string> caption_style;
    std::optional<bool> show_standard_caption;
    std::optional<bool> show_telop_caption;
    bool operator==(const ExportOptions&) const = default;
};

// What each option means when the front end left it out. An empty text that was given stays empty.
std::string_view layout_template(const ExportOptions& o);
std::string_view xliff_target_language(const ExportOptions& o);
double gif_delay_seconds(const ExportOptions& o);
bool includes_timestamps(const ExportOptions& o);
bool includes_flowchart(const ExportOptions& o);
bool embeds_markdown_images(const ExportOptions& o);
bool scorm_practice_mode(const ExportOptions& o);
bool asks_encrypted_zvale(const ExportOptions& o);
// A password that is more than white space: the package entries are then encrypted with it.
bool has_package_password(const ExportOptions& o);
// The sentence as text beside each picture; "telop" (exact, case-sensitive) only applies
// where the matching switch is absent.
bool shows_standard_caption(const ExportOptions& o);
// The sentence burned into the foot of each picture.
bool shows_telop_caption(const ExportOptions& o);

// What to capture, tagged by "kind".
struct CaptureScope {
    struct FullScreen {
        std::string display_id;  // "display-<n>"
        bool operator==(const FullScreen&) const = default;
    };
    struct Window {
        std::string window_handle;  // "hwnd-<decimal handle>"
        std::string title;
        bool operator==(const Window&) const = default;
    };
    struct Region {
        std::string display_id;
        Rect rect;  // desktop coordinates
        bool operator==(const Region&) const = default;
    };

    std::variant<FullScreen, Window, Region> kind;
    bool operator==(const CaptureScope&) const = default;
};

// Tag names in the order of CaptureScope::kind's alternatives.
inline constexpr std::array<std::string_view, 3> kCaptureScopeKindNames = {"full_screen", "window", "region"};

// Result of `export_guide`, `export_xliff` and `export_handbook`.
struct ExportResult {
    std::string output_path;       // the file, or the folder for exports that write one
    std::uint64_t file_size_bytes = 0;  // for several files, their total
    bool operator==(const ExportResult&) const = default;
};

void write_json(json::Writer& w, const ExportResult& r);
std::string write_export_result(const ExportResult& result);

}  // namespace zv::model
