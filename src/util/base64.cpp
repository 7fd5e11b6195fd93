/*
 * Encodes bytes to Base64 in groups of three and decodes text strictly. The decoder first checks
 * the whole text (symbols, pads, length, unused bits) and only then builds the bytes, so its last
 * loop needs no error handling.
 */
#include "util/base64.hpp"

#include <algorithm>

#include "util/base64_texts.hpp"

namespace zv::util {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
    const std::size_t start = out.size();
    // Four symbols for each group of three bytes, begun groups included: 4 bytes give (4 + 2) / 3
    // * 4 = 8.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* o = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    // Missing bytes count as zero bits: the single byte 0x4D gives the values 19 and 16, so
    // "TQ==".
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *o = '=';
}

namespace {

// Lies outside the symbol values 0 to 63.
constexpr std::uint8_t kNotInAlphabet = 0xFF;
constexpr char kPad = '=';

std::uint8_t symbol_value(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kNotInAlphabet;
}

// The cast keeps bytes from 0x80 up from being printed as negative numbers.
std::string symbol_error(std::string_view what, char byte, std::size_t offset) {
    return std::string(what) + std::to_string(static_cast<unsigned char>(byte)) + std::string(texts::kOffset) +
           std::to_string(offset) + std::string(texts::kSentenceEnd);
}

}  // namespace

Result<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text) {
    // Symbols run up to the first pad; only pads may follow it.
    const std::size_t symbols = std::min(text.find(kPad), text.size());
    for (std::size_t i = 0; i < symbols; ++i) {
        if (symbol_value(text[i]) == kNotInAlphabet) return unexpected(symbol_error(texts::kInvalidSymbol, text[i], i));
    }
    for (std::size_t i = symbols; i < text.size(); ++i) {
        // A symbol after a pad means the pad came too early, so the first pad is reported: "TQ=A"
        // gives byte 61 at offset 2. A foreign byte is reported itself.
        if (text[i] != kPad) {
            const bool symbol = symbol_value(text[i]) != kNotInAlphabet;
            return unexpected(symbol ? symbol_error(texts::kInvalidSymbol, kPad, symbols)
                                     : symbol_error(texts::kInvalidSymbol, text[i], i));
        }
    }
    const std::size_t leftover = symbols % 4;
    // One leftover symbol carries 6 bits, too few for a byte.
    if (leftover == 1) return unexpected(std::string(texts::kInvalidLength) + std::to_string(symbols));
    const std::size_t pads = text.size() - symbols;
    // 0, 2 or 3 leftover symbols need 0, 2 or 1 pads.
    if (pads != (4 - leftover) % 4) return unexpected(std::string(texts::kInvalidPadding));
    // Two leftover symbols carry one byte (4 bits unused), three carry two bytes (2 bits unused).
    if (leftover != 0) {
        const std::uint8_t unused_mask = leftover == 2 ? 0x0F : 0x03;
        // "TR==" would decode to the same byte as "TQ=="; R is 17, and 17 & 0x0F is 1, so it is
        // refused.
        if ((symbol_value(text[symbols - 1]) & unused_mask) != 0) {
            return unexpected(symbol_error(texts::kInvalidLastSymbol, text[symbols - 1], symbols - 1));
        }
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(symbols / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        bits = (bits << 6) | symbol_value(text[i]);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            // Drops the bits already written; at most 6 wait at any time, so the shift cannot
            // overflow.
            bits &= (1u << bit_count) - 1;
        }
    }
    return bytes;
}

}  // namespace zv::util
