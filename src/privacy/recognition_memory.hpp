#pragma once
// What the personal-data scan found on each picture this process has read, by the SHA-256 of the
// picture's bytes, so that a picture is recognised once however often it is scanned: a guide scanned
// again after one of its pictures was masked reads nothing else, and an unchanged picture gives the
// same findings every time. Only the findings are kept, never the recognised text.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/capture.hpp"
#include "platform/ocr_engine.hpp"
#include "privacy/personal_data.hpp"

namespace zv::privacy {

class RecognitionMemory {
public:
    // The findings of the picture with this digest as they were detected; none for a picture not read.
    std::optional<std::vector<model::PrivacyFinding>> find(const std::string& sha256) const;
    // find(), for a caller that reads the picture itself when it was not read: while another caller
    // reads it, waits for that one to keep its findings or give up, so that two scans at once do not
    // both recognise a picture. None tells the caller to read it, and then to keep() or give_up().
    std::optional<std::vector<model::PrivacyFinding>> find_or_read(const std::string& sha256);
    void give_up(const std::string& sha256);
    void keep(const std::string& sha256, std::vector<model::PrivacyFinding> findings);
    // The picture `masked` is the picture `original` with `areas` pixelated: its text is the
    // original's but for what lay under them, so its findings are the original's that no area touches.
    // Nothing is kept when the original was not read.
    void keep_masked(const std::string& original, const std::string& masked, std::span<const model::Rect> areas);

private:
    mutable std::mutex mutex_;  // taken only inside these calls, never while waiting for anything else
    std::condition_variable settled_;
    std::unordered_map<std::string, std::vector<model::PrivacyFinding>> findings_;
    std::unordered_set<std::string> reading_;
};

// The picture's findings from `memory` when it was read before; otherwise recognised and detected
// as scan_capture_privacy does, and kept unless recognition failed. A reading that fails or throws
// leaves the picture to the next reader.
CapturePrivacyScan scan_capture_privacy_once(platform::OcrEngine& engine, RecognitionMemory& memory,
                                             std::span<const std::uint8_t> image_bytes);

}  // namespace zv::privacy
