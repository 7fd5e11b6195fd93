#pragma once
// Text recognition set up by the test: answers every call with the same lines or failure, and
// keeps the pictures it was given. Calls may come from several threads at once.

#include <mutex>
#include <vector>

#include "platform/ocr_engine.hpp"

namespace zv::test {

struct SeenPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

class FakeOcrEngine final : public platform::OcrEngine {
public:
    Result<std::vector<platform::OcrTextLine>, platform::OcrError> answer = std::vector<platform::OcrTextLine>{};
    std::vector<SeenPicture> seen;

    Result<std::vector<platform::OcrTextLine>, platform::OcrError> recognize(
        const platform::OcrPicture& picture) override {
        std::lock_guard lock(mutex_);
        seen.push_back({picture.width, picture.height, {picture.rgba.begin(), picture.rgba.end()}});
        return answer;
    }

private:
    std::mutex mutex_;
};

}  // namespace zv::test
