#pragma once
// Personal data on a capture picture: the recognised words that are e-mail addresses, telephone,
// card or individual numbers, IPv4 addresses or IBANs, each with the rectangle to mask.

#include <string>
#include <vector>

#include "model/capture.hpp"

namespace zv::privacy {

struct OcrWord {
    std::string text;  // as recognised, untrimmed
    model::Rect rect;  // picture pixels, at least 1 wide and high
};

using OcrWordLine = std::vector<OcrWord>;

// Every word is tried on its own first; then runs of two to six adjacent words of a line that gave
// no finding are joined with a space, so that numbers split by the recogniser are found too. The
// longest run wins. Findings are "pending", with ids "pf-1", "pf-2", ... counted over the call.
std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines);

}  // namespace zv::privacy
