#pragma once
// Readers of a whole guide: the stored text (vault files, the guide of a shared package) and the
// `guide` argument of save_guide (a parsed value). The cover records are read straight from their
// source; each guide item is buffered and read as read_guide_item.hpp says.

#include <string_view>

#include "json/record_reader.hpp"
#include "model/guide.hpp"
#include "model/read_guide_item.hpp"
#include "model/read_guide_mode.hpp"

namespace zv::json {

template <>
struct RecordFields<model::DisplayInfo> {
    using T = model::DisplayInfo;
    static constexpr std::string_view expecting = "struct DisplayInfo";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("x", &T::x), field("y", &T::y), field("width", &T::width),
                        field("height", &T::height), field("scale", &T::scale), field("primary", &T::primary));
};

template <>
struct RecordFields<model::SystemContext> {
    using T = model::SystemContext;
    static constexpr std::string_view expecting = "struct SystemContext";
    static constexpr auto fields = std::make_tuple(field("osVersion", &T::os_version), field("cpu", &T::cpu),
                                                   field("ramGb", &T::ram_gb), field("displays", &T::displays));
};

template <>
struct RecordFields<model::RevisionEntry> {
    using T = model::RevisionEntry;
    static constexpr std::string_view expecting = "struct RevisionEntry";
    static constexpr auto fields = std::make_tuple(field("version", &T::version), field("date", &T::date),
                                                   field("author", &T::author), field("note", &T::note));
};

template <>
struct RecordFields<model::QaSummary> {
    using T = model::QaSummary;
    static constexpr std::string_view expecting = "struct QaSummary";
    static constexpr auto fields =
        std::make_tuple(field("expectedResult", &T::expected_result), field("actualResult", &T::actual_result),
                        field("severity", &T::severity), field("environment", &T::environment));
};

template <>
struct RecordFields<model::GuideMetadata> {
    using T = model::GuideMetadata;
    static constexpr std::string_view expecting = "struct GuideMetadata";
    static constexpr auto fields =
        std::make_tuple(field("title", &T::title), field("subtitle", &T::subtitle), field("author", &T::author),
                        field("createdAt", &T::created_at), field("updatedAt", &T::updated_at),
                        field("ticketNumber", &T::ticket_number), field("brandColor", &T::brand_color),
                        field("logoImage", &T::logo_image), field("qrCodeText", &T::qr_code_text),
                        field("revisions", &T::revisions), field("approvers", &T::approvers), field("tags", &T::tags));
};

template <>
struct RecordFields<model::GuideDocument> {
    using T = model::GuideDocument;
    static constexpr std::string_view expecting = "struct GuideDocument";
    static constexpr auto fields =
        std::make_tuple(field("schemaVersion", &T::schema_version), field("guideId", &T::guide_id),
                        field("mode", &T::mode), field("sourceLanguage", &T::source_language),
                        field("languages", &T::languages), field("metadata", &T::metadata), field("qa", &T::qa),
                        field("systemContext", &T::system_context), field("items", &T::items));
};

}  // namespace zv::json

namespace zv::model {

// The whole text of one guide, in any white-space layout; errors carry their line and column.
Result<GuideDocument, json::ReadError> read_guide_document(std::string_view text);

// The `guide` argument of save_guide.
Result<GuideDocument, json::ReadError> read_guide_document_from_value(const json::Value& argument);

}  // namespace zv::model
