/*
 * Joins a refusal, an optional name and the limit it broke into one message for the importers.
 */
#include "importer/too_large.hpp"

#include "importer/import_texts.hpp"
#include "util/size_text.hpp"
#include "util/unicode_text.hpp"

namespace zv::importer {

std::string too_large(std::string_view refusal, std::string_view name, std::string_view limit, std::uint64_t size) {
    std::string text(refusal);
    // An empty name, as for a whole package's total, drops the separator too.
    if (!name.empty()) text += std::string(texts::kNameSeparator) + util::shorten_text(name, kMostQuotedNameBytes);
    // Callers pass the bound itself as `size`, not the size found.
    return text + std::string(texts::kLimitOpen) + std::string(limit) + util::size_text(size) +
           std::string(texts::kLimitClose);
}

}  // namespace zv::importer
