#pragma once
// E-mail addresses in the ways windows show them, on forms, in tables and in mail programs, in any
// installed font, for the tests and benchmarks of the privacy scan. Each can be drawn also without
// its letters, everything else the same, so that comparing the two pictures tells every glyph's
// ink. Header-only: its users link the platform module.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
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
    table_cell,       // in a cell of a table, its grid lines close around it
    highlighted,      // a search match: dark text on yellow
    cursor_after_end,  // in a text field, the text cursor right after its last character
    grey_text,         // light grey text (170) on white, as a hint or a disabled field shows it
    in_japanese,       // inside a Japanese sentence
    wrapped,           // a narrow field wraps it over two lines
    ruled_cell,        // in a cell whose dark rules touch it on every side
    small_button,      // on a grey button that leaves it little room
    selection_edge,    // the selection of the text before it ends inside it
};

inline constexpr AddressStyle kAddressStyles[] = {
    AddressStyle::plain,        AddressStyle::cursor_after_at,  AddressStyle::selected_part,
    AddressStyle::link,         AddressStyle::in_brackets,      AddressStyle::ending_sentence,
    AddressStyle::title_bar,    AddressStyle::button,           AddressStyle::table_cell,
    AddressStyle::highlighted,  AddressStyle::cursor_after_end, AddressStyle::grey_text,
    AddressStyle::in_japanese,  AddressStyle::wrapped,          AddressStyle::ruled_cell,
    AddressStyle::small_button, AddressStyle::selection_edge,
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
        case AddressStyle::table_cell: return "table cell";
        case AddressStyle::highlighted: return "highlighted";
        case AddressStyle::cursor_after_end: return "cursor after it";
        case AddressStyle::grey_text: return "grey";
        case AddressStyle::in_japanese: return "in Japanese";
        case AddressStyle::wrapped: return "wrapped";
        case AddressStyle::ruled_cell: return "ruled cell";
        case AddressStyle::small_button: return "small button";
        case AddressStyle::selection_edge: return "selection edge";
    }
    return "";
}

// One address as a window shows it.
struct AddressLine {
    AddressStyle style = AddressStyle::plain;
    std::string address;
    std::int32_t pixels = 16;
    const platform::TextDrawing* font = &platform::system_text_drawing();
};

// Where a drawn address lies: the columns and rows of each of its characters, and the rows of its
// band.
struct CharacterPlace {
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};
struct AddressPlace {
    std::vector<CharacterPlace> characters;
    std::int32_t top = 0, bottom = 0;
};

// The room an address line takes: its band of ground, with the text inside it (two lines of it
// when it is wrapped).
inline std::int32_t address_band_height(std::int32_t pixels, AddressStyle style = AddressStyle::plain) {
    return style == AddressStyle::wrapped ? pixels * 3 + 12 : pixels * 2 + 8;
}

// Draws the address in its style in a band `width` wide from row `top` of the picture; everything
// but the address's own letters when `with_address` is false.
inline AddressPlace draw_address(ScreenPicture& picture, const AddressLine& shown, std::int32_t top, std::int32_t width,
                                 bool with_address = true) {
    constexpr Rgb kSelection = {0, 120, 215}, kLinkInk = {0, 102, 204}, kTitleBar = {43, 43, 43},
                  kTitleInk = {240, 240, 240}, kFieldBorder = {122, 122, 122}, kGridLine = {200, 200, 200},
                  kMatch = {255, 235, 59}, kGreyInk = {170, 170, 170}, kDarkRule = {90, 90, 90},
                  kButtonFace = {225, 225, 225};
    const AddressStyle style = shown.style;
    const std::int32_t pixels = shown.pixels;
    const std::int32_t band = address_band_height(pixels, style);
    const std::int32_t line_height = pixels * 3 / 2;
    const std::int32_t text_y = style == AddressStyle::wrapped ? top + 6 : top + (band - line_height) / 2;
    const auto lead = [&]() -> std::string {
        switch (style) {
            case AddressStyle::in_brackets: return "Taro Yamada <";
            case AddressStyle::ending_sentence: return "Please write to ";
            case AddressStyle::title_bar: return "mail to ";
            case AddressStyle::button: return "Reply to ";
            case AddressStyle::link: return "Contact ";
            case AddressStyle::highlighted: return "From: ";
            case AddressStyle::in_japanese: return "連絡先は ";
            case AddressStyle::wrapped: return "To: ";
            case AddressStyle::cursor_after_at:
            case AddressStyle::cursor_after_end:
            case AddressStyle::ruled_cell:
            case AddressStyle::small_button:
            case AddressStyle::table_cell: return "";
            default: return "Mail: ";
        }
    }();
    // A wrapped address breaks after three fifths of its characters, its rest on the next line.
    const std::size_t shown_first =
        style == AddressStyle::wrapped ? shown.address.size() * 3 / 5 : shown.address.size();
    const std::string tail = style == AddressStyle::in_brackets       ? ">"
                             : style == AddressStyle::ending_sentence ? ". Thank you."
                             : style == AddressStyle::in_japanese     ? " までご連絡ください。"
                                                                      : "";
    const std::int32_t text_x = style == AddressStyle::table_cell ? 13 : 16;
    const LinePlace line{lead + shown.address.substr(0, shown_first) + tail, text_x, text_y, pixels, shown.font};
    const LinePlace second{shown.address.substr(shown_first), text_x, text_y + line_height + 2, pixels, shown.font};
    const std::size_t from = lead.size(), to = from + shown_first;
    const auto [left, right] = ScreenPicture::columns(line, from, to);

    Rgb ink = kDarkInk;
    switch (style) {
        case AddressStyle::title_bar:
            picture.fill(0, top, width, band, kTitleBar);
            ink = kTitleInk;
            break;
        case AddressStyle::button:
            picture.fill(8, top + 2, ScreenPicture::advance(line, line.text.size()) + 16, band - 4, kSelection);
            ink = kWhite;
            break;
        case AddressStyle::cursor_after_at:
        case AddressStyle::cursor_after_end:
            picture.fill(8, top + 1, width - 16, band - 2, kFieldBorder);
            picture.fill(9, top + 2, width - 18, band - 4, kWhite);
            break;
        case AddressStyle::wrapped:
            // A field just wide enough for the first line.
            picture.fill(8, top + 1, right - 8 + 10, band - 2, kFieldBorder);
            picture.fill(9, top + 2, right - 8 + 8, band - 4, kWhite);
            break;
        case AddressStyle::table_cell:
            for (const std::int32_t y : {top, top + band - 1}) picture.fill(8, y, width - 16, 1, kGridLine);
            for (const std::int32_t x : {8, right + 5, width - 9}) picture.fill(x, top, 1, band, kGridLine);
            break;
        case AddressStyle::ruled_cell:
            for (const std::int32_t y : {text_y - 1, text_y + line_height}) {
                picture.fill(8, y, width - 16, 1, kDarkRule);
            }
            for (const std::int32_t x : {8, text_x - 2, right + 1, width - 9}) {
                picture.fill(x, text_y - 1, 1, line_height + 2, kDarkRule);
            }
            break;
        case AddressStyle::small_button:
            picture.fill(left - 4, text_y - 2, right - left + 8, line_height + 4, kFieldBorder);
            picture.fill(left - 3, text_y - 1, right - left + 6, line_height + 2, kButtonFace);
            break;
        case AddressStyle::grey_text: ink = kGreyInk; break;
        case AddressStyle::highlighted: picture.fill(left - 1, text_y, right - left + 2, line_height, kMatch); break;
        default: break;
    }
    const Rgb line_ink = style == AddressStyle::link ? kLinkInk : ink;
    if (with_address) {
        picture.draw(line, line_ink);
        picture.draw(second, line_ink);
    } else {
        picture.draw(line, line_ink, INT32_MIN, left);
        picture.draw(line, line_ink, right, INT32_MAX);
    }
    if (style == AddressStyle::link) {
        picture.fill(left, ScreenPicture::below_base_line(line) + 1, right - left, 1, kLinkInk);
    } else if (style == AddressStyle::selected_part || style == AddressStyle::selection_edge) {
        // From the middle of the name to the middle of the domain's first label; or from the start
        // of the line to the third character of the address.
        const std::size_t at = shown.address.find('@');
        const bool edge = style == AddressStyle::selection_edge;
        const std::int32_t sel_left = edge ? text_x : ScreenPicture::columns(line, from, from + at / 2).second;
        const std::int32_t sel_right = ScreenPicture::columns(line, from, from + (edge ? 3 : at + 4)).second;
        picture.fill(sel_left, text_y, sel_right - sel_left, line_height, kSelection);
        if (with_address) {
            picture.draw(line, kWhite, sel_left, sel_right);
        } else {
            picture.draw(line, kWhite, sel_left, left);
        }
    } else if (style == AddressStyle::cursor_after_at) {
        const std::int32_t x = ScreenPicture::columns(line, from, from + shown.address.find('@') + 1).second;
        picture.fill(x, text_y, 1, line_height, kDarkInk);
    } else if (style == AddressStyle::cursor_after_end) {
        picture.fill(right, text_y, 1, line_height, kDarkInk);
    }
    // The band's rows, or those of its own line where the address is wrapped.
    AddressPlace place{{}, top, top + band};
    const std::int32_t first_bottom = second.text.empty() ? top + band : second.y;
    for (std::size_t at = from; at < to; ++at) {
        const auto [l, r] = ScreenPicture::columns(line, at, at + 1);
        place.characters.push_back({l, r, top, first_bottom});
    }
    for (std::size_t at = 0; at < second.text.size(); ++at) {
        const auto [l, r] = ScreenPicture::columns(second, at, at + 1);
        place.characters.push_back({l, r, second.y, top + band});
    }
    return place;
}

// The ink of each character of a drawn address: the pixels of its columns that the picture drawn
// without the address shows at least a quarter of the address's own full contrast otherwise (a
// glyph's faint edges are no part of what can be read; grey text is read at its own contrast).
inline std::vector<std::vector<Point>> address_ink(const image::RgbaImage& with, const image::RgbaImage& without,
                                                   const AddressPlace& place) {
    constexpr int kShareOfContrast = 4;
    const auto contrast = [&](std::int32_t x, std::int32_t y) {
        const std::size_t at = (std::size_t(y) * with.width + std::size_t(x)) * 4;
        return std::abs(image::luma(&with.pixels[at]) - image::luma(&without.pixels[at]));
    };
    int full = 0;
    for (const CharacterPlace& c : place.characters) {
        for (std::int32_t y = c.top; y < c.bottom; ++y) {
            for (std::int32_t x = c.left; x < c.right; ++x) full = std::max(full, contrast(x, y));
        }
    }
    std::vector<std::vector<Point>> ink;
    for (const CharacterPlace& c : place.characters) {
        std::vector<Point>& character = ink.emplace_back();
        for (std::int32_t y = c.top; y < c.bottom; ++y) {
            for (std::int32_t x = c.left; x < c.right; ++x) {
                if (contrast(x, y) > 0 && kShareOfContrast * contrast(x, y) >= full) {
                    character.push_back({std::uint32_t(x), std::uint32_t(y)});
                }
            }
        }
    }
    return ink;
}

// Addresses drawn one under another on a panel, white unless told otherwise, each also on a panel
// of its own without the address's letters, to tell the ink of each of their characters.
class AddressPanel {
public:
    AddressPanel(std::uint32_t width, std::uint32_t height, Rgb ground = kWhite)
        : width_(std::int32_t(width)), shown_(width, height, ground), bare_(width, height, ground) {}

    // Draws a line of other text in dark ink in the next row, `gap` rows below the one before.
    void add_text(const std::string& text, std::int32_t pixels, const platform::TextDrawing* font, std::int32_t gap) {
        const LinePlace line{text, 16, next_top_, pixels, font};
        shown_.draw(line, kDarkInk);
        bare_.draw(line, kDarkInk);
        next_top_ += pixels * 3 / 2 + gap;
    }

    // Draws the address in the next row, `gap` rows below the one before.
    void add(const AddressLine& line, std::int32_t gap = 8) {
        const AddressPlace place = draw_address(shown_, line, next_top_, width_);
        draw_address(bare_, line, next_top_, width_, false);
        ink_.push_back(address_ink(shown_.image(), bare_.image(), place));
        next_top_ = place.bottom + gap;
    }

    const image::RgbaImage& image() const { return shown_.image(); }
    // Of each address in the order drawn, the ink of each of its characters.
    const std::vector<std::vector<std::vector<Point>>>& ink() const { return ink_; }

private:
    std::int32_t width_;
    std::int32_t next_top_ = 8;
    ScreenPicture shown_, bare_;
    std::vector<std::vector<std::vector<Point>>> ink_;
};

}  // namespace zv::test
