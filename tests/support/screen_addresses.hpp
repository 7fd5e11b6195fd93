#pragma once
// E-mail addresses in the ways windows show them, on forms and in mail programs, for the tests and
// benchmarks of the privacy scan. Header-only: its users link the platform module.

#include <cstdint>
#include <string>
#include <vector>

#include "support/screen_text.hpp"

namespace zv::test {

enum class AddressStyle {
    plain,            // dark text after a label on white
    cursor_after_at,  // in a text field, the text cursor right after "@"
    selected_part,    // part of it selected: white on blue
    link,             // blue and underlined
    in_brackets,      // after a name, in angle brackets
    ending_sentence,  // the last word of a sentence, its full stop after it
    title_bar,        // light text on a dark title bar
    button,           // white text on a coloured button
};

inline constexpr AddressStyle kAddressStyles[] = {
    AddressStyle::plain,       AddressStyle::cursor_after_at, AddressStyle::selected_part, AddressStyle::link,
    AddressStyle::in_brackets, AddressStyle::ending_sentence, AddressStyle::title_bar,     AddressStyle::button,
};

inline const char* style_name(AddressStyle style) {
    switch (style) {
        case AddressStyle::plain: return "plain";
        case AddressStyle::cursor_after_at: return "cursor after @";
        case AddressStyle::selected_part: return "part selected";
        case AddressStyle::link: return "link";
        case AddressStyle::in_brackets: return "in brackets";
        case AddressStyle::ending_sentence: return "ending a sentence";
        case AddressStyle::title_bar: return "dark title bar";
        case AddressStyle::button: return "button";
    }
    return "";
}

// The room an address line takes: its band of ground, with the text inside it.
inline std::int32_t address_band_height(std::int32_t pixels) { return pixels * 2 + 8; }

// Draws `address` in `style` in a band `width` wide from row `top` of the picture, and returns the
// pixels of the letters of each of its characters.
inline std::vector<std::vector<Point>> draw_address(ScreenPicture& picture, AddressStyle style,
                                                    const std::string& address, std::int32_t top, std::int32_t width,
                                                    std::int32_t pixels) {
    constexpr Rgb kSelection = {0, 120, 215}, kLinkInk = {0, 102, 204}, kTitleBar = {43, 43, 43},
                  kTitleInk = {240, 240, 240}, kFieldBorder = {122, 122, 122};
    const std::int32_t band = address_band_height(pixels);
    const std::int32_t text_y = top + (band - pixels * 3 / 2) / 2;
    const auto lead = [&]() -> std::string {
        switch (style) {
            case AddressStyle::in_brackets: return "Taro Yamada <";
            case AddressStyle::ending_sentence: return "Please write to ";
            case AddressStyle::title_bar: return "mail to ";
            case AddressStyle::button: return "Reply to ";
            case AddressStyle::link: return "Contact ";
            case AddressStyle::cursor_after_at: return "";
            default: return "Mail: ";
        }
    }();
    const std::string tail = style == AddressStyle::in_brackets       ? ">"
                             : style == AddressStyle::ending_sentence ? ". Thank you."
                                                                      : "";
    const LinePlace line{lead + address + tail, 16, text_y, pixels};
    const std::size_t from = lead.size(), to = from + address.size();
    const auto [left, right] = ScreenPicture::columns(line, from, to);

    Rgb ink = kDarkInk;
    switch (style) {
        case AddressStyle::title_bar:
            picture.fill(0, top, width, band, kTitleBar);
            ink = kTitleInk;
            break;
        case AddressStyle::button:
            picture.fill(8, top + 2, ScreenPicture::advance(line.text, pixels) + 16, band - 4, kSelection);
            ink = kWhite;
            break;
        case AddressStyle::cursor_after_at:
            picture.fill(8, top + 1, width - 16, band - 2, kFieldBorder);
            picture.fill(9, top + 2, width - 18, band - 4, kWhite);
            break;
        default: break;
    }
    picture.draw(line, style == AddressStyle::link ? kLinkInk : ink);
    if (style == AddressStyle::link) {
        picture.fill(left, ScreenPicture::below_base_line(line) + 1, right - left, 1, kLinkInk);
    } else if (style == AddressStyle::selected_part) {
        // From the middle of the name to the middle of the domain's first label.
        const std::size_t at = address.find('@');
        const std::int32_t sel_left = ScreenPicture::columns(line, from, from + at / 2).second;
        const std::int32_t sel_right = ScreenPicture::columns(line, from, from + at + 4).second;
        picture.fill(sel_left, text_y, sel_right - sel_left, pixels * 3 / 2, kSelection);
        picture.draw(line, kWhite, sel_left, sel_right);
    } else if (style == AddressStyle::cursor_after_at) {
        const std::int32_t x = ScreenPicture::columns(line, from, from + address.find('@') + 1).second;
        picture.fill(x, text_y, 1, pixels * 3 / 2, kDarkInk);
    }
    std::vector<std::vector<Point>> characters;
    for (std::size_t at = from; at < to; ++at) characters.push_back(picture.letters(line, at, at + 1));
    return characters;
}

}  // namespace zv::test
