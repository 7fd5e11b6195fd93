/*
 * Lets one caller at a time recognise a picture and shares the findings by digest. find_or_read
 * returns findings or enters the digest in reading_, and the caller then owes a keep or give_up,
 * either of which removes the entry and wakes the waiters. ReadingClaim settles that at scope exit
 * for scan_capture_privacy_once. One mutex guards both tables and is free while recognition runs.
 */
#include "privacy/recognition_memory.hpp"

#include <algorithm>

#include "util/sha256.hpp"

namespace zv::privacy {

namespace {

bool overlaps(const model::Rect& a, const model::Rect& b) {
    // Strict, so rectangles that only share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The claim of one caller to read a picture: given up when the reading ends without findings to
// keep, by a failure or by an exception (an allocation on a large picture), so that the next caller
// reads it rather than waiting for ever.
class ReadingClaim {
public:
    ReadingClaim(RecognitionMemory& memory, std::string digest) : memory_(memory), digest_(std::move(digest)) {}
    ReadingClaim(const ReadingClaim&) = delete;
    ReadingClaim& operator=(const ReadingClaim&) = delete;
    ~ReadingClaim() {
        if (!kept_) memory_.give_up(digest_);
    }

    void keep(std::vector<model::PrivacyFinding> findings) {
        memory_.keep(digest_, std::move(findings));
        // Set last: if storing throws, the destructor still gives the claim up.
        kept_ = true;
    }

private:
    RecognitionMemory& memory_;
    std::string digest_;
    bool kept_ = false;
};

}  // namespace

std::optional<std::vector<model::PrivacyFinding>> RecognitionMemory::find(const std::string& sha256) const {
    const std::lock_guard lock(mutex_);
    const auto it = findings_.find(sha256);
    if (it == findings_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<model::PrivacyFinding>> RecognitionMemory::find_or_read(const std::string& sha256) {
    std::unique_lock lock(mutex_);
    // Test and insert happen under one lock, so of several callers woken by a give_up one takes
    // over and the rest wait again.
    settled_.wait(lock, [&] { return !reading_.contains(sha256); });
    if (const auto it = findings_.find(sha256); it != findings_.end()) return it->second;
    reading_.insert(sha256);
    return std::nullopt;
}

void RecognitionMemory::give_up(const std::string& sha256) {
    const std::lock_guard lock(mutex_);
    reading_.erase(sha256);
    // Callers waiting for different digests share settled_, so waking just one could wake the
    // wrong one.
    settled_.notify_all();
}

void RecognitionMemory::keep(const std::string& sha256, std::vector<model::PrivacyFinding> findings) {
    const std::lock_guard lock(mutex_);
    findings_.insert_or_assign(sha256, std::move(findings));
    reading_.erase(sha256);
    settled_.notify_all();
}

void RecognitionMemory::keep_masked(const std::string& original, const std::string& masked,
                                    std::span<const model::Rect> areas) {
    // A copy, with the lock released again, since keep() takes the same non-recursive mutex.
    auto findings = find(original);
    if (!findings) return;
    std::erase_if(*findings, [&](const model::PrivacyFinding& finding) {
        return std::ranges::any_of(areas, [&](const model::Rect& area) { return overlaps(finding.rect, area); });
    });
    keep(masked, std::move(*findings));
}

CapturePrivacyScan scan_capture_privacy_once(platform::OcrEngine& engine, RecognitionMemory& memory,
                                             std::span<const std::uint8_t> image_bytes) {
    std::string digest = util::sha256_hex(image_bytes);
    if (auto known = memory.find_or_read(digest)) return {std::move(*known), std::nullopt};
    // Made only once find_or_read has handed over the reading; earlier, its destructor could end
    // another caller's claim.
    ReadingClaim claim(memory, std::move(digest));
    CapturePrivacyScan scan = scan_capture_privacy(engine, image_bytes);
    if (!scan.warning) claim.keep(scan.findings);
    return scan;
}

}  // namespace zv::privacy
