#pragma once
// Media decoding with FFmpeg: the first video stream of a local file decoded and converted to packed
// B, G, R, X pictures.

#include <string>

#include "platform/media_source.hpp"

namespace zv::platform {

// av_strerror's message and " (0x" + the code as eight upper-case hexadecimal digits + ")", or the
// hexadecimal form alone when FFmpeg has no message for the code.
std::string ffmpeg_error_text(int code);

class FfmpegMedia final : public MediaFramework {
public:
    // FFmpeg needs no start-up; the session only silences its log, since every failure is returned.
    Result<std::unique_ptr<MediaSession>, MediaError> start() const override;
};

}  // namespace zv::platform
