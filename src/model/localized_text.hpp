#pragma once
// Texts keyed by language tag ("ja-JP", "en-US", ...), and the writers of lists and tag maps that
// every record writer shares.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/writer.hpp"

namespace zv::model {

// Ascending tag order keeps the written member order stable between runs.
template <typename T>
using LanguageMap = std::map<std::string, T, std::less<>>;

using LocalizedText = LanguageMap<std::string>;

void write_json(json::Writer& w, const std::string& text);

// Declared together so that each can write the others' element types.
template <typename T>
void write_json(json::Writer& w, const std::optional<T>& value);
template <typename T>
void write_json(json::Writer& w, const std::vector<T>& list);
template <typename T>
void write_json(json::Writer& w, const LanguageMap<T>& map);

// An absent optional record is written as null, its key present all the same.
template <typename T>
void write_json(json::Writer& w, const std::optional<T>& value) {
    if (value) {
        write_json(w, *value);
    } else {
        w.null();
    }
}

template <typename T>
void write_json(json::Writer& w, const std::vector<T>& list) {
    w.begin_array();
    for (const auto& element : list) write_json(w, element);
    w.end_array();
}

template <typename T>
void write_json(json::Writer& w, const LanguageMap<T>& map) {
    w.begin_object();
    for (const auto& [tag, value] : map) {
        w.key(tag);
        write_json(w, value);
    }
    w.end_object();
}

}  // namespace zv::model
