/*
 * Walks a tree already in memory through the same calls a reader makes on the text cursor. One
 * pointer marks the value to read next, and a stack holds a frame of iterators for each open
 * container. Taking a key or an element points at its value and moves the frame on at once, so a
 * value can be left unread at no cost. The tree must outlive the cursor and its containers must
 * not be resized meanwhile, because frames and string views refer into it.
 */
#pragma once
// The in-memory sources: a parsed value (a command argument, read without changing it) and a
// buffered subtree (owned by the reader, whose strings are moved out). Both offer the cursor
// operations of TextIn, so that one record reader serves all three sources.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/read_error.hpp"
#include "json/read_texts.hpp"
#include "json/source.hpp"
#include "json/subtree.hpp"
#include "json/value.hpp"
#include "util/result.hpp"

namespace zv::json {

// Node is `const Value` (parsed value) or `Subtree` (buffered subtree).
template <typename Node>
class TreeIn {
    // Constness of the node picks the behaviour: a const tree is copied from, a mutable one is
    // moved from.
    static constexpr bool kOwned = !std::is_const_v<Node>;
    using ArrayType = std::conditional_t<kOwned, SubtreeArray, const Array>;
    using ObjectType = std::conditional_t<kOwned, SubtreeObject, const Object>;
    using ArrayIt = decltype(std::declval<ArrayType&>().begin());
    using ObjectIt = decltype(std::declval<ObjectType&>().begin());

public:
    static constexpr Source kSource = kOwned ? Source::Subtree : Source::Value;

    explicit TreeIn(Node& root) : current_(&root) {}

    Result<Kind, ReadError> peek() const {
        // The case numbers are positions in the variant, which Value and Subtree list in the same
        // order. Reordering the alternatives of either means changing this switch and the one in
        // describe().
        switch (current_->data.index()) {
            case 0: return Kind::Null;
            case 1: return Kind::Bool;
            case 2:
            case 3:
            case 4: return Kind::Number;
            case 5: return Kind::String;
            case 6: return Kind::Array;
            default: return Kind::Object;
        }
    }
    Result<void, ReadError> null() { return {}; }
    // as() uses std::get, which throws when another alternative is held, so peek() must have
    // announced the kind first.
    Result<bool, ReadError> boolean() { return current_->template as<bool>(); }
    Result<Number, ReadError> number() const { return number_of(*current_); }
    Result<std::string_view, ReadError> string_view() const {
        return std::string_view(current_->template as<std::string>());
    }
    Result<void, ReadError> string(std::string& out) {
        if constexpr (kOwned) {
            // Takes the text out of the tree, so the same node should not be read a second time.
            out = std::move(current_->template as<std::string>());
        } else {
            out = current_->template as<std::string>();
        }
        return {};
    }

    Result<void, ReadError> begin_object() {
        // std::get needs the plain container type. Constness is not lost, because a const node
        // selects the const overload of as().
        auto& object = current_->template as<std::remove_const_t<ObjectType>>();
        Frame frame;
        frame.member = object.begin();
        frame.member_end = object.end();
        frame.count = object.size();
        frames_.push_back(frame);
        return {};
    }
    Result<bool, ReadError> next_key(std::string_view& key) {
        Frame& frame = frames_.back();
        if (frame.member == frame.member_end) {
            // Ends the life of `frame`, so nothing may use it after this. current_ still points at
            // the last value visited until the parent's next step sets it.
            frames_.pop_back();
            return false;
        }
        key = frame.member->first;
        current_ = &frame.member->second;
        // Moves on before the value is read, which is why skip() has nothing to do.
        ++frame.member;
        return true;
    }
    Result<void, ReadError> begin_array() {
        auto& array = current_->template as<std::remove_const_t<ArrayType>>();
        Frame frame;
        frame.element = array.begin();
        frame.element_end = array.end();
        frame.count = array.size();
        frames_.push_back(frame);
        return {};
    }
    Result<bool, ReadError> next_element() {
        Frame& frame = frames_.back();
        if (frame.element == frame.element_end) {
            frames_.pop_back();
            return false;
        }
        // Iterators are turned into a plain pointer, so an element and a member value are read by
        // the same code.
        current_ = &*frame.element;
        ++frame.element;
        return true;
    }
    // Members or elements of the container just entered.
    std::size_t stated_count() const { return frames_.back().count; }

    // The cursor already stands past a value once its key or position was taken.
    Result<void, ReadError> skip() { return {}; }
    Result<Subtree, ReadError> buffer() {
        if constexpr (kOwned) {
            // Leaves the node moved from; its key and its siblings are unaffected.
            return std::move(*current_);
        } else {
            return to_subtree(*current_);
        }
    }
    Result<Value, ReadError> value() {
        if constexpr (kOwned) {
            // Repeated keys collapse to the last one here, while reading the same subtree through
            // next_key() yields each of them.
            return to_value(std::move(*current_));
        } else {
            return *current_;
        }
    }

    ReadError invalid_type(std::string_view expecting) const {
        return error(json::invalid_type(describe(*current_), expecting));
    }
    ReadError too_long(std::size_t keys) const {
        // Needs the array's frame still open, so it must come before next_element() returns false.
        // The length is the whole array's: five elements against three keys report 5, not the
        // fourth element's place.
        const std::size_t length = frames_.back().count;
        if constexpr (kOwned) return error(invalid_length(length, elements_in_sequence(keys)));
        return error(invalid_length(length, text::kExpectFewerElements));
    }
    // The position is left empty, as a tree has none; TextIn::locate() can fill it in.
    ReadError error(std::string_view message) const { return ReadError{std::string(message), {}}; }
    ReadError locate(ReadError e) const { return e; }

private:
    // A frame uses either the member pair or the element pair, depending on which begin call made
    // it. The other pair stays value-initialised.
    struct Frame {
        ObjectIt member{};
        ObjectIt member_end{};
        ArrayIt element{};
        ArrayIt element_end{};
        std::size_t count = 0;
    };

    static Number number_of(const Node& node) {
        if (node.template is<std::uint64_t>()) return Number::of_unsigned(node.template as<std::uint64_t>());
        if (node.template is<std::int64_t>()) return Number::of_signed(node.template as<std::int64_t>());
        // Reached for anything that is not one of the two integer kinds, so the caller must have
        // established that the node is a number.
        return Number::of_float(node.template as<double>());
    }

    static std::string describe(const Node& node) {
        switch (node.data.index()) {
            case 0: return std::string(text::kFoundNull);
            case 1: return found_bool(node.template as<bool>());
            case 2:
            case 3:
            case 4: return found_number(number_of(node));
            case 5: return found_string(node.template as<std::string>());
            case 6: return std::string(text::kFoundSequence);
            default: return std::string(text::kFoundMap);
        }
    }

    Node* current_;
    std::vector<Frame> frames_;
};

using ValueIn = TreeIn<const Value>;
using SubtreeIn = TreeIn<Subtree>;

}  // namespace zv::json
