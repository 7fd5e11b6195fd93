#pragma once
// The refusal of an input larger than an import takes, in the form
// "<refusal>: <name>（<limit> <size>）": what was too large, the name of the part where it has one
// (shortened, as it comes from the input), and the limit it passed, e.g.
// "記録の画像が大きすぎます: screenshot0001.JPEG（画像 1 枚の上限 32 MiB）".

#include <cstdint>
#include <string>
#include <string_view>

namespace zv::importer {

// The most bytes of an input's name that a refusal quotes.
inline constexpr std::size_t kMostQuotedNameBytes = 100;

std::string too_large(std::string_view refusal, std::string_view name, std::string_view limit, std::uint64_t size);

}  // namespace zv::importer
