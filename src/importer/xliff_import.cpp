/*
 * Parses an XLIFF text into a map from unit id to translation, then writes those translations into
 * a guide. XliffReader makes one pass with expat: its callbacks track the element depth, gather
 * the target text of the current part, join parts into their unit, and store the unit when its end
 * tag comes. Parsing finishes before the guide is touched, so a file that fails leaves it
 * unchanged. import_xliff_file adds the reading and the size and encoding checks in front.
 */
#include "importer/xliff_import.hpp"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "importer/import_texts.hpp"
#include "importer/too_large.hpp"
#include "util/ascii.hpp"
#include "util/language_tag.hpp"
#include "util/read_file.hpp"
#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

// Searched for in the raw text by failure, so it is written as in the file, without a namespace.
constexpr std::string_view kRootStart = "<xliff";
constexpr std::string_view kXliffNamespace = "urn:oasis:names:tc:xliff:document:2.0";
// Between a name's namespace and its local part in what the parser reports.
constexpr char kNamespaceSeparator = '\x1F';
// The xml prefix is bound to this namespace by the XML standard, so the parser reports xml:lang in
// this form, with the separator between the two parts.
constexpr std::string_view kXmlLangAttribute = "http://www.w3.org/XML/1998/namespace\x1Flang";

// Unit ids are the kind of text, ":", and the id of its item.
constexpr std::string_view kMetaUnits = "meta";
// The two meta units have fixed ids, "meta:title" and "meta:subtitle"; the other kinds are
// followed by the id of an item.
constexpr std::string_view kTitleUnit = "title";
constexpr std::string_view kSubtitleUnit = "subtitle";
constexpr std::string_view kSectionUnits = "section";
constexpr std::string_view kStepUnits = "step";
constexpr std::string_view kSubStepUnits = "substep";
constexpr std::string_view kCalloutUnits = "callout";
constexpr std::string_view kBranchUnits = "branch";
constexpr std::string_view kBranchCaseUnits = "branch_case";

// An element of the XLIFF core, written with its namespace or without any.
bool is_core(std::string_view name, std::string_view local) {
    // A name without a separator is in no namespace and is compared whole. Otherwise both halves
    // must match, so a "unit" from some other namespace is not taken for a core one.
    const auto separator = name.find(kNamespaceSeparator);
    if (separator == std::string_view::npos) return name == local;
    return name.substr(0, separator) == kXliffNamespace && name.substr(separator + 1) == local;
}

// Expat passes attributes as name, value, name, value and so on, ended by a null name; hence the
// steps of two. Gives null when the attribute is absent.
const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
    for (; attributes[0]; attributes += 2) {
        if (name == attributes[0]) return attributes[1];
    }
    return nullptr;
}

struct XliffFile {
    std::string language;
    XliffUnits units;
};

// One pass of the parser over the file, collecting the units' translations. Structure that is not
// XLIFF (modules of other namespaces, notes, units nested in units) is passed over.
class XliffReader {
public:
    // The parser is told the text is UTF-8, which overrides an encoding named in the XML
    // declaration. The reader registers its own address with the parser, so it must stay where it
    // is until parsing ends.
    static Result<XliffFile, std::string> read(std::string_view text) {
        const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS("UTF-8", kNamespaceSeparator), &XML_ParserFree);
        if (!parser) return unexpected(std::string(texts::kNotXliff2));
        XliffReader reader(parser.get());
        // The size is cast to int, which holds for files read by import_xliff_file, as
        // kMaxXliffBytes is 64 MiB. XML_TRUE marks this as the whole document, so an element left
        // open is an error.
        const auto status = XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE);
        if (status != XML_STATUS_OK) return unexpected(reader.failure(text));
        return XliffFile{std::move(reader.language_), std::move(reader.units_)};
    }

private:
    // Why the reader itself stopped the parser; None leaves the failure to be explained by expat's
    // own error.
    enum class Refusal { None, DocumentType, NotXliff, NoTargetLanguage };

    struct Unit {
        int depth;
        // A unit without an id is still followed to its end, so that its contents are passed over,
        // but it is not stored.
        std::optional<std::string> id;
        std::string translation;
        bool complete = true;  // every segment has its target, in the file's language
    };
    // A segment, or an ignorable part (white space between segments) whose source stands in for a
    // missing target.
    struct Part {
        // The flag decides what a missing target means: for an ignorable part its source is used,
        // for a segment the whole unit is given up.
        bool ignorable;
        bool has_target = false;
        std::string target;
        std::string source;
    };

    explicit XliffReader(XML_Parser parser) : parser_(parser) {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &XliffReader::on_start, &XliffReader::on_end);
        XML_SetCharacterDataHandler(parser, &XliffReader::on_text);
        // A document type could define entities; none is accepted.
        XML_SetStartDoctypeDeclHandler(parser, &XliffReader::on_document_type);
        // Entity declarations are refused as well as the document type itself, so neither callback
        // relies on the other having come first.
        XML_SetEntityDeclHandler(parser, &XliffReader::on_entity);
    }

    static void on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<XliffReader*>(self)->start(name, attributes);
    }
    static void on_end(void* self, const XML_Char*) { static_cast<XliffReader*>(self)->end(); }
    // Expat may deliver one run of text in several pieces, so each is appended. Text outside a
    // collected element, such as a segment's source, is dropped.
    static void on_text(void* self, const XML_Char* text, int length) {
        auto* reader = static_cast<XliffReader*>(self);
        if (reader->collecting_) reader->collecting_->append(text, static_cast<std::size_t>(length));
    }
    static void on_document_type(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<XliffReader*>(self)->refuse(Refusal::DocumentType);
    }
    static void on_entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*) {
        static_cast<XliffReader*>(self)->refuse(Refusal::DocumentType);
    }

    void refuse(Refusal refusal) {
        // The first reason is kept, since expat may still make a few callbacks after it has been
        // told to stop.
        if (refusal_ == Refusal::None) refusal_ = refusal;
        XML_StopParser(parser_, XML_FALSE);
    }

    void start(std::string_view name, const XML_Char** attributes) {
        // Counted for every element, even those passed over, because end recognises what is
        // closing by depth alone.
        ++depth_;
        if (depth_ == 1) return start_root(name, attributes);
        if (collecting_) return;  // inline markup of a target: its text counts
        // A unit is found at whatever depth it stands, so groups around it make no difference.
        // While one is open no other is begun, so a nested unit is passed over.
        if (!unit_) {
            if (is_core(name, "unit")) unit_ = Unit{depth_, optional_text(attribute(attributes, "id")), {}};
        } else if (depth_ == unit_->depth + 1) {
            // Parts are direct children of the unit. With xliff at 1, file at 2 and unit at 3, a
            // segment is at 4 and its target at 5; a target deeper down, or under a note, is not
            // taken.
            const bool ignorable = is_core(name, "ignorable");
            if (ignorable || is_core(name, "segment")) {
                part_ = Part{.ignorable = ignorable, .has_target = false, .target = {}, .source = {}};
            }
        } else if (part_ && depth_ == unit_->depth + 2) {
            if (is_core(name, "target")) {
                // A target without xml:lang counts as being in the file's language. One in another
                // language drops the whole unit, as a partial translation would read wrongly.
                const XML_Char* language = attribute(attributes, kXmlLangAttribute);
                if (language && !util::equals_ignoring_ascii_case(language, language_)) unit_->complete = false;
                part_->has_target = true;
                collect(part_->target);
            } else if (part_->ignorable && is_core(name, "source")) {
                // The source of a segment is not collected, as it is untranslated text.
                collect(part_->source);
            }
        }
    }

    // Runs before any other element is looked at, so language_ is set by the time targets are
    // compared with it.
    void start_root(std::string_view name, const XML_Char** attributes) {
        if (!is_core(name, "xliff")) return refuse(Refusal::NotXliff);
        const XML_Char* language = attribute(attributes, "trgLang");
        if (!language || !util::is_well_formed_language_tag(language)) return refuse(Refusal::NoTargetLanguage);
        language_ = language;
    }

    void end() {
        // Ends of inline elements inside a target are deeper than collecting_depth_ and match no
        // branch, so collecting goes on: with a target at 5, an inner element closing at 6 changes
        // just the depth.
        if (collecting_ && depth_ == collecting_depth_) {
            collecting_ = nullptr;
        } else if (part_ && depth_ == unit_->depth + 1) {
            // Parts are joined in file order: targets "A" and "B" with an ignorable source " "
            // between them give "A B". An empty target still counts as present.
            if (part_->has_target) {
                unit_->translation += part_->target;
            } else if (part_->ignorable) {
                unit_->translation += part_->source;
            } else {
                unit_->complete = false;
            }
            part_.reset();
        } else if (unit_ && depth_ == unit_->depth) {
            // The trimmed view points into the unit's own string, so it is copied into the map
            // before the unit is reset.
            const std::string_view translation = util::trim_unicode_whitespace(unit_->translation);
            if (unit_->complete && unit_->id && !translation.empty()) units_[*unit_->id] = std::string(translation);
            unit_.reset();
        }
        // Lowered last, since the tests above compare the depth of the element that is closing.
        --depth_;
    }

    // Keeps a pointer into part_, which stays valid because the target or source closes, and
    // clears the pointer, before its part is reset.
    void collect(std::string& into) {
        collecting_ = &into;
        collecting_depth_ = depth_;
    }

    static std::optional<std::string> optional_text(const XML_Char* text) {
        return text ? std::optional<std::string>(text) : std::nullopt;
    }

    // The reader's own refusal comes first, as expat would merely report that parsing was aborted.
    std::string failure(std::string_view text) const {
        switch (refusal_) {
            case Refusal::NotXliff: return std::string(texts::kNotXliff2);
            case Refusal::NoTargetLanguage: return std::string(texts::kNoTargetLanguage);
            case Refusal::DocumentType:
                return std::string(texts::kNotXliff2) + ": " + std::string(texts::kXliffDocumentTypeRefused);
            case Refusal::None: break;
        }
        // Broken before the root element was read: the root's own start tag, if the file has one.
        if (language_.empty()) {
            // Compares where the root tag begins with where the parser stopped. With "<xliff" at
            // byte 40, an error at 55 blames the header, while one at 10 means the root was not
            // reached. The index can be negative when unknown, so that is ruled out before the
            // cast.
            const auto root = text.find(kRootStart);
            const auto at = XML_GetCurrentByteIndex(parser_);
            const bool in_root_tag = root != std::string_view::npos && at >= 0 && root <= static_cast<std::size_t>(at);
            return std::string(in_root_tag ? texts::kBadXliffHeader : texts::kNotXliff2);
        }
        // The root was accepted, so the line number and expat's description can point to the
        // fault.
        return std::string(texts::kNotXliff2) + ": " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
               std::string(texts::kXliffLineMarker) + XML_ErrorString(XML_GetErrorCode(parser_));
    }

    XML_Parser parser_;
    Refusal refusal_ = Refusal::None;
    std::string language_;
    XliffUnits units_;
    int depth_ = 0;  // of the element being read; the root is at 1
    std::optional<Unit> unit_;
    std::optional<Part> part_;
    std::string* collecting_ = nullptr;  // the text being collected, with the depth of its element
    int collecting_depth_ = 0;
};

// The key is built as in the file: kind "step" and id "a1" look up "step:a1". The pointer refers
// into units and is null when there is no such unit.
const std::string* translation(const XliffUnits& units, std::string_view kind, std::string_view id) {
    const auto found = units.find(std::string(kind).append(":").append(id));
    return found == units.end() ? nullptr : &found->second;
}

// A null translation leaves the guide's present text as it is.
void translate_text(model::LocalizedText& text, const std::string& language, const std::string* translated) {
    if (translated) text[language] = *translated;
}

void translate_sentence(model::StepText& text, const std::string& language, const std::string* translated) {
    // Replaces the whole entry for that language, and marks it as edited.
    if (translated) text[language] = model::StepInstructionEntry{.instruction = *translated, .edited = true};
}

}  // namespace

// Calls itself for the items inside each branch case, so nested branches are reached at any depth.
// Each item is looked up by its kind and id, so units that match nothing have no effect.
void apply_xliff_item_translations(std::vector<model::GuideItem>& items, const std::string& language,
                                   const XliffUnits& units) {
    if (units.empty()) return;
    for (auto& item : items) {
        if (auto* section = std::get_if<model::SectionItem>(&item.value)) {
            translate_text(section->title, language, translation(units, kSectionUnits, section->id));
        } else if (auto* step = std::get_if<model::StepItem>(&item.value)) {
            translate_sentence(step->text, language, translation(units, kStepUnits, step->id));
            for (auto& sub_step : step->sub_steps) {
                translate_sentence(sub_step.text, language, translation(units, kSubStepUnits, sub_step.id));
            }
        } else if (auto* callout = std::get_if<model::CalloutItem>(&item.value)) {
            translate_text(callout->text, language, translation(units, kCalloutUnits, callout->id));
        } else if (auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            translate_text(branch->title, language, translation(units, kBranchUnits, branch->id));
            for (auto& branch_case : branch->cases) {
                translate_text(branch_case.condition, language, translation(units, kBranchCaseUnits, branch_case.id));
                apply_xliff_item_translations(branch_case.items, language, units);
            }
        }
    }
}

Result<std::string, std::string> apply_xliff_translations(model::GuideDocument& guide, std::string_view text) {
    auto file = XliffReader::read(text);
    if (!file) return unexpected(std::move(file).error());
    const std::string& language = file->language;
    const XliffUnits& units = file->units;
    if (const auto* title = translation(units, kMetaUnits, kTitleUnit)) guide.metadata.title[language] = *title;
    // Applied just where the guide already has a subtitle; a translation does not create one.
    if (const auto* subtitle = translation(units, kMetaUnits, kSubtitleUnit); subtitle && guide.metadata.subtitle) {
        (*guide.metadata.subtitle)[language] = *subtitle;
    }
    apply_xliff_item_translations(guide.items, language, units);
    // A language already listed is not added again, so applying a file twice does not repeat it.
    if (std::ranges::find(guide.languages, language) == guide.languages.end()) guide.languages.push_back(language);
    // Moved from last, because language above refers to this same string.
    return std::move(file->language);
}

Result<std::string, std::string> import_xliff_file(model::GuideDocument& guide, const std::filesystem::path& file) {
    auto bytes = util::read_file(file, kMaxXliffBytes);
    // Told apart from other read errors so that the message can state the limit.
    if (!bytes && bytes.error() == std::errc::file_too_large) {
        return unexpected(std::string(texts::kXliffReadFailedPrefix) +
                          too_large(texts::kFileTooLarge, {}, texts::kFileLimit, kMaxXliffBytes));
    }
    if (!bytes) return unexpected(std::string(texts::kXliffReadFailedPrefix) + bytes.error().message());
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Checked before parsing, so wrongly encoded files get a message about encoding, not an XML
    // error. The view borrows from bytes, which lives until the call below returns.
    if (!util::is_valid_utf8(text)) {
        return unexpected(std::string(texts::kXliffReadFailedPrefix) + std::string(texts::kNotUtf8));
    }
    return apply_xliff_translations(guide, text);
}

}  // namespace zv::importer
