#pragma once
// The library-index entry of a guide: what the library list shows and the search looks through.

#include <cstdint>
#include <string>

#include "model/guide.hpp"
#include "model/library.hpp"

namespace zv::storage {

// The title in the guide's source language (even an empty one); else the first title entry; else
// "無題の手順書".
std::string guide_list_title(const model::GuideDocument& guide);

// Top-level steps only: steps inside branches and sub-steps do not count.
std::uint64_t count_top_level_steps(const model::GuideDocument& guide);

// Every title text, every tag, then per top-level item its section title, step sentences, callout
// text or branch title, joined with single spaces. Empty texts count too, so nothing shifts.
std::string guide_searchable_text(const model::GuideDocument& guide);

// The entry holds the title, the tags and the searchable text only up to bounds that no real guide
// reaches, so that one guide's huge texts cannot weigh on every later read of the index.
model::VaultGuideSummary make_guide_summary(const model::GuideDocument& guide);

}  // namespace zv::storage
