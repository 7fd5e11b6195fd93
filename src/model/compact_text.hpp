#pragma once
// One-call writing of a whole record in the compact layout: the stored form of vault files and
// the text of every command result.

#include <string>

#include "json/writer.hpp"

namespace zv::model {

// Needs a `write_json(json::Writer&, const T&)` overload for T, found by name lookup.
template <typename T>
std::string write_compact(const T& record) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, record); });
}

}  // namespace zv::model
