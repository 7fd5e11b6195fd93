#pragma once
// One-call writing of a whole value in the compact layout: the stored form of vault files and
// the text of every command result.

#include <string>

#include "json/record_writer.hpp"
#include "json/writer.hpp"

namespace zv::model {

// Any value the record writer knows: a record with a writer or a field table, a list, a map, a
// scalar.
template <typename T>
std::string write_compact(const T& value) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { json::write_by_type(w, value); });
}

}  // namespace zv::model
