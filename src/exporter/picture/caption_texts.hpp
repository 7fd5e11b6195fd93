#pragma once
// The step sentences that an export burns into its pictures as caption bands.

#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "model/guide_item.hpp"

namespace zv::exporter {

// Maps every capture of the items' steps, sub-steps and branch-case steps to its step's sentence in
// `language` (else the sentence's first language), trimmed. A sub-step without a sentence of its own
// carries its parent's; captures without any sentence get no entry. The captures must outlive the map.
void collect_caption_texts(const std::vector<model::GuideItem>& items, std::string_view language, CaptionMap& captions);

}  // namespace zv::exporter
