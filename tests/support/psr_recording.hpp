#pragma once
// Step-recorder documents written the way the recorder writes them: a multipart/related MIME message
// with CRLF line ends, the main page (step paragraphs between a title, a details paragraph and the
// XML report of the recorded actions), one pair of slide pages per step with navigation links and
// captions, then the screenshots as JPEG in Base64 at 76 columns. Pages begin with a UTF-8 byte-order
// mark and carry no transfer encoding.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_codec.hpp"
#include "support/deflated_zeros.hpp"
#include "util/base64.hpp"

namespace zv::test {

inline constexpr const char* kPsrBoundary = "=_NextPart_SMP_1d9f0c1a2b3c4d5_8A0B1C2D_00000001";

// A JPEG screenshot of one colour, by default a small one whose width tells the pictures apart.
inline std::vector<std::uint8_t> screenshot_jpeg(std::uint32_t width, std::uint32_t height = 16,
                                                 std::uint8_t red = 90) {
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = red, image.pixels[i + 1] = 120, image.pixels[i + 2] = 200;
    }
    return *zv::image::encode_jpeg(image);
}

// Base64 in lines of 76 characters, each ended by CRLF.
inline std::string base64_lines(const std::vector<std::uint8_t>& bytes) {
    std::string flat;
    util::append_base64(flat, bytes);
    std::string wrapped;
    for (std::size_t at = 0; at < flat.size(); at += 76) wrapped += flat.substr(at, 76) + "\r\n";
    return wrapped;
}

inline std::string mime_part(const std::string& headers, const std::string& body) {
    return "--" + std::string(kPsrBoundary) + "\r\n" + headers + "\r\n" + body + "\r\n";
}

inline std::string html_part(const std::string& location, const std::string& html) {
    return mime_part("Content-Type: text/html; charset=\"UTF-8\"\r\nContent-Location: " + location + "\r\n",
                     "\xEF\xBB\xBF" + html);
}

inline std::string picture_part(const std::string& location, const std::string& base64) {
    return mime_part(
        "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\nContent-Location: " + location + "\r\n",
        base64);
}

inline std::string mime_message(const std::string& parts) {
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; type=\"text/html\"; boundary=\"" +
           std::string(kPsrBoundary) + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n" + parts + "--" +
           kPsrBoundary + "--\r\n";
}

inline std::string escape_markup(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

inline std::string screenshot_name(std::size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot%04zu.JPEG", n);
    return name;
}

inline std::string page_name(const char* kind, std::size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04zu.htm", kind, n);
    return name;
}

struct RecordedStepSample {
    std::string description;                            // as the recorder words it, quotes included
    std::optional<std::vector<std::uint8_t>> picture;  // the screenshot's file; none: not recorded
};

// A recording as the recorder saves it, one action per sample.
inline std::string recorder_mht(const std::vector<RecordedStepSample>& steps) {
    const std::string date = "(\u200E2026/\u200E12/\u200E13 21:04:05)";
    std::string paragraphs;
    std::string report;
    std::string slides;
    std::string pictures;
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        const auto& step = steps[n - 1];
        const std::string caption = "Step " + std::to_string(n) + ": " + date;
        paragraphs += "<p id=\"m" + std::to_string(n + 12) + "\"><b>" + caption + "</b> " +
                      escape_markup(step.description) + "</p>\r\n";
        report += "<EachAction ActionNumber=\"" + std::to_string(n) +
                  "\" Time=\"21:04:05\" FileName=\"DIALOG.EXE\"><Description>" + escape_markup(step.description) +
                  "</Description><Action>Mouse Left Click</Action><CursorCoordsXY>412,300</CursorCoordsXY>" +
                  (step.picture ? "<ScreenshotFileName>" + screenshot_name(n) + "</ScreenshotFileName>" : "") +
                  "</EachAction>";
        const std::string links = "<p><a href=\"" + page_name("pslide", n - 1) + "\">Previous</a> <a href=\"" +
                                  page_name("pslide", n + 1) + "\">Next</a></p>\r\n";
        slides +=
            html_part(page_name("pslide", n), "<html><body>\r\n" + links + "<p class=\"caption\">" + caption +
                                                  "</p>\r\n<img src=\"" + screenshot_name(n) + "\">\r\n</body></html>");
        slides +=
            html_part(page_name("slide", n), "<html><body>\r\n" + links + "<p>" + caption + "</p>\r\n</body></html>");
        if (step.picture) pictures += picture_part(screenshot_name(n), base64_lines(*step.picture));
    }
    const std::string main_page =
        "<html><head><title>Recorded Problem Steps</title></head><body>\r\n"
        "<h1>Recorded Problem Steps</h1>\r\n"
        "<p>This file contains all the steps and information that was recorded to help you describe the recorded "
        "steps to others.</p>\r\n" +
        paragraphs +
        "<p><a href=\"pslide0001.htm\">Review the recorded steps as a slide show</a></p>\r\n"
        "<xml id=\"recordeddata\"><script id=\"myXML\" type=\"text/xml\"><?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Report><System OS=\"Windows 11\"></System><UserActionData><RecordSession OS=\"Windows 11\" Count=\"" +
        std::to_string(steps.size()) + "\">" + report +
        "</RecordSession></UserActionData></Report></script></xml>\r\n</body></html>";
    return mime_message(html_part("main.htm", main_page) + slides + pictures);
}

// A recording of one action, cut where its screenshot part's body would go: a document is
// `before`, any body, then `after` (which begins with the boundary line that ends the body).
struct RecordingAroundPicture {
    std::string before;
    std::string after;
};
inline RecordingAroundPicture recording_around_picture() {
    const std::string recording = recorder_mht({{"User left click on \"OK (button)\"", screenshot_jpeg(20)}});
    const auto body = recording.find("Content-Transfer-Encoding: base64\r\n");
    const auto start = recording.find("\r\n\r\n", body) + 4;
    return {recording.substr(0, start), recording.substr(recording.find("\r\n--", start))};
}

// Some 1 MiB of Base64 in lines of 76 characters that deflates some 78-fold, as a real picture's never
// does: the same 105 lines of varied symbols over and over. Whole groups of four symbols, no pad.
inline std::vector<std::uint8_t> seventyeightfold_base64() {
    std::string lines;
    std::uint32_t state = 11;
    constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int line = 0; line < 105; ++line) {
        for (int i = 0; i < 76; ++i) lines += kSymbols[((state = state * 1103515245 + 12345) >> 16) % 64];
        lines += "\r\n";
    }
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 128; ++i) block.insert(block.end(), lines.begin(), lines.end());
    return block;
}

// The first twelve bytes of a PNG file in Base64: a body that begins so begins as a picture.
inline constexpr std::string_view kPngStartBase64 = "iVBORw0KGgoAAAAN\r\n";

// A recording of one action per body, each screenshot part's body the stretches given (Base64 of a
// screenshot, or of anything else) one after another, as a compressed entry: bodies of hundreds of
// MiB cost a few MB here.
inline util::DeflatedEntry recording_with_bodies(const std::vector<std::vector<RepeatedBytes>>& bodies) {
    const auto marker = [](std::size_t n) {
        const std::string text = "body-" + std::to_string(n);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    std::vector<RecordedStepSample> steps;
    for (std::size_t n = 0; n < bodies.size(); ++n) steps.push_back({"User left click on \"OK (button)\"", marker(n)});
    const std::string document = recorder_mht(steps);
    // The document's texts between the bodies, each before the body of its number.
    std::vector<std::string> texts;
    std::size_t from = 0;
    for (std::size_t n = 0; n < bodies.size(); ++n) {
        const std::string body = base64_lines(marker(n));
        const auto at = document.find(body, from);
        texts.push_back(document.substr(from, at - from));
        from = at + body.size();
    }
    texts.push_back(document.substr(from));
    const auto bytes = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    std::vector<RepeatedBytes> stretches;
    for (std::size_t n = 0; n < bodies.size(); ++n) {
        stretches.push_back({bytes(texts[n])});
        stretches.insert(stretches.end(), bodies[n].begin(), bodies[n].end());
    }
    stretches.push_back({bytes(texts.back())});
    return deflated_stretches(stretches);
}

// A document without the recorder's report: one page with a paragraph per text, then the pictures.
inline std::string line_scan_mht(const std::vector<std::string>& texts, const std::vector<std::string>& base64) {
    std::string page = "<html><body>\r\n";
    for (const auto& text : texts) page += "<p>" + text + "</p>\r\n";
    std::string parts = html_part("main.htm", page + "</body></html>");
    for (std::size_t n = 1; n <= base64.size(); ++n) parts += picture_part(screenshot_name(n), base64[n - 1]);
    return mime_message(parts);
}

}  // namespace zv::test
