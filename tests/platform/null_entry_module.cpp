// A module whose entry function makes no back end, as a broken build of a real module might.

namespace zv::platform {
class MediaFramework;
}

extern "C" zv::platform::MediaFramework* zv_make_media_framework() { return nullptr; }
