/*
 * Finds a command's arguments by key in the call's JSON value and words each failure as one text
 * that names the key and the command. The constructor measures the nesting once, so a lookup only
 * tests a flag. optional() is built on required() and turns a missing key or JSON null into a null
 * pointer. The readers at the end convert a found value to a C++ type and know nothing of keys, so
 * their messages still have to be wrapped with invalid().
 */
#include "commands/arguments.hpp"

#include <utility>

#include "commands/command_texts.hpp"
#include "json/read_texts.hpp"
#include "json/record_reader.hpp"
#include "json/source.hpp"

namespace zv::commands {

// Keeps a view of the name and a pointer into the body, copying neither, so both must outlive this
// object.
CommandArguments::CommandArguments(std::string_view command, const platform::InvokeBody& body) : command_(command) {
    if (const auto* value = std::get_if<json::Value>(&body)) {
        object_ = value;
        too_deep_ = nests_deeper_than(*value, json::kMaxDepth);
    }
}

Result<const json::Value*, std::string> CommandArguments::required(std::string_view key) const {
    if (object_ == nullptr) {
        std::string reason(messages::kCommandWord);
        reason.append(command_).append(messages::kExpectedValueForKey).append(key).append(messages::kUsedBytesPayload);
        return unexpected(invalid(key, reason));
    }
    // Tested before the lookup: one branch that nests too deep fails every key, even a key whose
    // own value is shallow.
    if (too_deep_) return unexpected(invalid(key, json::text::kRecursionLimit));
    // Arguments that are no object hold no keys at all.
    if (object_->is<json::Object>()) {
        const auto& members = object_->as<json::Object>();
        if (const auto it = members.find(key); it != members.end()) return &it->second;
    }
    std::string reason(messages::kCommandWord);
    reason.append(command_).append(messages::kMissingRequiredKey).append(key);
    return unexpected(invalid(key, reason));
}

Result<const json::Value*, std::string> CommandArguments::optional(std::string_view key) const {
    auto value = required(key);
    if (value) return (*value)->is<json::Null>() ? nullptr : *value;
    // With an object pointer and an allowed depth, the missing key is the only failure left.
    // Arguments that are an array or a number also end here and give null.
    if (object_ != nullptr && !too_deep_) return nullptr;  // the key is missing
    return value;
}

std::string CommandArguments::invalid(std::string_view key, std::string_view reason) const {
    std::string message(messages::kInvalidArgsPrefix);
    message.append(key).append(messages::kInvalidArgsForCommand).append(command_).append(messages::kInvalidArgsReason);
    message.append(reason);
    return message;
}

bool nests_deeper_than(const json::Value& root, unsigned limit) {
    // A list of pending values instead of recursion, so deep input cannot exhaust the call stack.
    // With limit 1, "[[]]" passes at depth 1, then its inner array is taken at depth 2 and the
    // answer is true. Only arrays and objects are tested, so "[5]" stays within limit 1.
    std::vector<std::pair<const json::Value*, unsigned>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (const auto* array = std::get_if<json::Array>(&value->data)) {
            if (depth > limit) return true;
            for (const auto& element : *array) pending.emplace_back(&element, depth + 1);
        } else if (const auto* object = std::get_if<json::Object>(&value->data)) {
            if (depth > limit) return true;
            for (const auto& member : *object) pending.emplace_back(&member.second, depth + 1);
        }
    }
    return false;
}

Result<std::string, json::ReadError> read_text_value(const json::Value& v) {
    return json::read_from_value<std::string>(v);
}

Result<util::WipingBuffer, json::ReadError> read_secret_value(const json::Value& v) {
    auto text = read_text_value(v);
    if (!text) return unexpected(std::move(text).error());
    auto secret = util::WipingBuffer::from_text(*text);
    // Overwrites the intermediate string. This has to follow from_text(), which reads the same
    // bytes.
    util::wipe_bytes(text->data(), text->size());
    return secret;
}

Result<bool, json::ReadError> read_flag_value(const json::Value& v) { return json::read_from_value<bool>(v); }

Result<std::vector<std::string>, json::ReadError> read_text_list_value(const json::Value& v) {
    return json::read_from_value<std::vector<std::string>>(v);
}

Result<double, json::ReadError> read_number_value(const json::Value& v) { return json::read_from_value<double>(v); }

Result<std::uint32_t, json::ReadError> read_unsigned_value(const json::Value& v) {
    return json::read_from_value<std::uint32_t>(v);
}

}  // namespace zv::commands
