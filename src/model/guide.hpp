#pragma once
// The guide document and its cover records: metadata, revision rows, QA block, the recording machine
// and its displays.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.hpp"
#include "json/writer.hpp"
#include "model/guide_item.hpp"
#include "model/guide_mode.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

inline constexpr const char* kSchemaVersion = "3.0.0";

// One monitor; also an element of the capture-target listing.
struct DisplayInfo {
    std::string id{};  // "display-" and the 1-based enumeration position
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double scale = 1.0;  // dots per inch / 96
    bool primary = false;
    bool operator==(const DisplayInfo&) const = default;
};

struct SystemContext {
    std::string os_version = "Windows 11";
    std::string cpu = "x64";
    double ram_gb = 8.0;
    std::vector<DisplayInfo> displays{};
    bool operator==(const SystemContext&) const = default;
};

// One row of the cover's revision table; every field is free text.
struct RevisionEntry {
    std::string version{};
    std::string date{};
    std::string author{};
    std::string note{};
    bool operator==(const RevisionEntry&) const = default;
};

struct QaSummary {
    std::string expected_result{};
    std::string actual_result{};
    std::string severity{};
    std::string environment{};
    bool operator==(const QaSummary&) const = default;
};

inline constexpr const char* kDefaultBrandColor = "#2563EB";

struct GuideMetadata {
    LocalizedText title{};
    std::optional<LocalizedText> subtitle{};
    std::string author{};
    std::string created_at{};
    std::string updated_at{};
    std::optional<std::string> ticket_number{};
    std::string brand_color = kDefaultBrandColor;
    std::optional<std::string> logo_image{};
    std::optional<std::string> qr_code_text{};
    std::vector<RevisionEntry> revisions{};
    std::vector<std::string> approvers{};
    std::vector<std::string> tags{};
    bool operator==(const GuideMetadata&) const = default;
};

struct GuideDocument {
    std::string schema_version = kSchemaVersion;
    std::string guide_id{};
    GuideMode mode = GuideMode::HowTo;
    std::string source_language = "ja-JP";
    std::vector<std::string> languages{};
    GuideMetadata metadata{};
    std::optional<QaSummary> qa{};
    SystemContext system_context{};
    std::vector<GuideItem> items{};
    bool operator==(const GuideDocument&) const = default;
};

void write_json(json::Writer& w, const DisplayInfo& d);
void write_json(json::Writer& w, const SystemContext& s);
void write_json(json::Writer& w, const RevisionEntry& r);
void write_json(json::Writer& w, const QaSummary& q);
void write_json(json::Writer& w, const GuideMetadata& m);
void write_json(json::Writer& w, const GuideDocument& g);

// Compact text of a guide, as stored in the vault and returned by commands.
std::string write_guide_json(const GuideDocument& guide);
// Appends the indented text of a guide to `out` (shared package and JSON export).
void write_guide_json_pretty(const GuideDocument& guide, std::string& out);

// Object values (keys in byte order) for output assembled as a JSON tree.
json::Value convert_display_info_to_value(const DisplayInfo& d);
json::Value convert_system_context_to_value(const SystemContext& s);

}  // namespace zv::model
