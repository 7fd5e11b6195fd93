// The media module's entry: FFmpeg decoding for an application that opens this module on first use.

#include "platform/linux/ffmpeg_media.hpp"
#include "platform/linux/module_entries.hpp"

extern "C" zv::platform::MediaFramework* zv_make_media_framework() {
    static_assert(std::is_same_v<decltype(&zv_make_media_framework), zv::platform::module_entries::MakeMedia>);
    return new zv::platform::FfmpegMedia();
}
