#pragma once
// Personal data on a capture picture: the recognised words that are e-mail addresses, telephone,
// card or individual numbers, IPv4 addresses or IBANs, each with the rectangle to mask.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/capture.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::privacy {

struct OcrWord {
    std::string text;  // as recognised, untrimmed
    model::Rect rect;  // picture pixels, at least 1 wide and high
};

using OcrWordLine = std::vector<OcrWord>;

struct CapturePrivacyScan {
    std::vector<model::PrivacyFinding> findings;
    std::optional<std::string> warning;  // the recognition failure; set only when the picture was not read
};

// Recognises the picture's words, its text made dark on white and read as a screen, and again line
// by line where that may have missed personal data (grey text, a line touched by a cursor or a
// rule, Latin among Japanese); and detects the personal data in each reading, with the picture
// telling where something drawn into a word cut it. Findings of one kind that overlap on a line are
// one. Words without text or without a rectangle are left out. An address's rectangle takes in the
// ink of the words drawn there that the recogniser left out of its boxes.
CapturePrivacyScan scan_capture_privacy(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes);

// Whether the recogniser cut one word in two between `left` and `right`: where something was drawn
// into it (a text cursor, the edge of a selection), where a space would show nothing, or where the
// room between them is no wider than between the letters inside them.
using CutWord = std::function<bool(const OcrWord& left, const OcrWord& right)>;

// The words of one line that hold an address or a number: the first and last word of each.
struct PersonalDataWords {
    std::size_t first = 0;
    std::size_t last = 0;
    model::PiiKind kind{};
};

// How an e-mail address is told: as written, by the token rules; or as a recogniser reads it off a
// picture, where an at sign between word characters is enough, whatever it made of the dots after
// it ("example.nejp", ".co,jp").
enum class AddressRule { written, read };

// Every word is tried on its own first. A word's e-mail address or telephone number then takes in
// the neighbouring words of its line that the recogniser cut from it (pieces of the address joined
// at a dot, hyphen, underscore or at sign, touching, or cut apart as `cut` tells; the whole
// address, as far as it goes on: ".co", then ".jp", or "co." and "jp" closer than a space; numbers
// that still read as one number), and pieces of an address that no word holds whole are joined
// likewise. Last, runs of two to six adjacent words that gave no finding are joined with a space,
// so that numbers split by the recogniser are found too; the longest run wins. Words that read as
// dates, times, book numbers or versions (ordinary_number_words) are part of no finding. In the
// order found.
std::vector<PersonalDataWords> find_personal_data_words(const OcrWordLine& line, const CutWord& cut = {},
                                                        AddressRule addresses = AddressRule::written);

// The personal data of every line of words read off a picture, as find_personal_data_words finds
// it with addresses as read, each with the bounding box of its words; and the addresses that a
// field or an editor wrapped from the end of one line to the start of the next, as one finding on
// each line. Lines of another reading of the picture that go on after `lines` (`next_only`) serve
// only as the next line of one of them. Findings are "pending", with ids "pf-1", "pf-2", ... counted
// over the call.
std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines, const CutWord& cut = {},
                                                        const std::vector<OcrWordLine>& next_only = {});

}  // namespace zv::privacy
