#pragma once
// Personal data on a capture picture: the recognised words that are e-mail addresses, telephone,
// card or individual numbers, IPv4 addresses or IBANs, each with the rectangle to mask.

#include <cstdint>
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

// Recognises the picture's words and detects the personal data among them. Words without text or
// without a rectangle are left out.
CapturePrivacyScan scan_capture_privacy(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes);

// Every word is tried on its own first; a word's e-mail address or telephone number then takes in
// the neighbouring words of its line that the recogniser cut from it (pieces of the address joined
// at a dot, hyphen, underscore or at sign; numbers that still read as one number), and pieces of an
// address that no word holds whole are joined likewise. Last, runs of two to six adjacent words that
// gave no finding are joined with a space, so that numbers split by the recogniser are found too;
// the longest run wins. Findings are "pending", with ids "pf-1", "pf-2", ... counted over the call.
std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines);

}  // namespace zv::privacy
