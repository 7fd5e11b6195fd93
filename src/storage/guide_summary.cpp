#include "storage/guide_summary.hpp"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>

#include "storage/library_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::storage {

namespace {

// How much of a guide's texts its index entry holds, in characters: more than any real guide has,
// and little enough that no guide can make every read of the index slow. The guide file keeps the
// whole texts.
constexpr std::size_t kMaxIndexedTitle = 4096;
constexpr std::size_t kMaxIndexedTags = 4096;  // all tags together, each counting one more
constexpr std::size_t kMaxSearchableText = 256 * 1024;

std::string first_characters(std::string_view text, std::size_t count) {
    return std::string(util::first_characters(text, count).text);
}

// The tags in order as far as they fit in kMaxIndexedTags, the one that reaches it cut there. Each
// counts one more than its characters, so that a flood of empty tags is bounded too.
std::vector<std::string> indexed_tags(const std::vector<std::string>& tags) {
    std::vector<std::string> kept;
    std::size_t left = kMaxIndexedTags;
    for (const auto& tag : tags) {
        if (left == 0) break;
        const auto part = util::first_characters(tag, left - 1);
        kept.emplace_back(part.text);
        left -= part.characters + 1;
    }
    return kept;
}

// Joins texts with one space between neighbours, an empty text included.
class SpaceJoiner {
public:
    void add(std::string_view text) {
        if (!first_) out_.push_back(' ');
        first_ = false;
        out_.append(text);
    }
    void add_all(const model::LocalizedText& texts) {
        for (const auto& [tag, text] : texts) add(text);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
    bool first_ = true;
};

void add_item_texts(SpaceJoiner& joiner, const model::GuideItem& item) {
    std::visit(
        [&joiner](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, model::StepItem>) {
                for (const auto& [tag, entry] : value.text) joiner.add(entry.instruction);
            } else if constexpr (std::is_same_v<T, model::CalloutItem>) {
                joiner.add_all(value.text);
            } else {  // sections and branches: their titles
                joiner.add_all(value.title);
            }
        },
        item.value);
}

}  // namespace

std::string guide_list_title(const model::GuideDocument& guide) {
    const auto& title = guide.metadata.title;
    if (auto it = title.find(guide.source_language); it != title.end()) return it->second;
    if (!title.empty()) return title.begin()->second;
    return std::string(texts::kUntitledGuide);
}

std::uint64_t count_top_level_steps(const model::GuideDocument& guide) {
    return static_cast<std::uint64_t>(std::count_if(guide.items.begin(), guide.items.end(), [](const auto& item) {
        return std::holds_alternative<model::StepItem>(item.value);
    }));
}

std::string guide_searchable_text(const model::GuideDocument& guide) {
    SpaceJoiner joiner;
    joiner.add_all(guide.metadata.title);
    for (const auto& tag : guide.metadata.tags) joiner.add(tag);
    for (const auto& item : guide.items) add_item_texts(joiner, item);
    return joiner.take();
}

model::VaultGuideSummary make_guide_summary(const model::GuideDocument& guide) {
    return {
        .guide_id = guide.guide_id,
        .title = first_characters(guide_list_title(guide), kMaxIndexedTitle),
        .mode = guide.mode,
        .step_count = count_top_level_steps(guide),
        .folder = std::string(model::library_folder_for(guide.mode)),
        .tags = indexed_tags(guide.metadata.tags),
        .created_at = guide.metadata.created_at,
        .updated_at = guide.metadata.updated_at,
        .searchable_text = first_characters(guide_searchable_text(guide), kMaxSearchableText),
    };
}

}  // namespace zv::storage
