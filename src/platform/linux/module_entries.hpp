#pragma once
// The modules that the application opens on first use, and the one function each exports: it makes
// a new back end that the caller owns. Modules and programs of one build lie in the same folder.

#include "platform/environment.hpp"
#include "platform/media_source.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::platform::module_entries {

inline constexpr char kMediaModule[] = "zentrovale-media.so";
inline constexpr char kMediaEntry[] = "zv_make_media_framework";
using MakeMedia = MediaFramework* (*)();

inline constexpr char kOcrModule[] = "zentrovale-ocr.so";
inline constexpr char kOcrEntry[] = "zv_make_ocr_engine";
// The engine reads the environment while it is made and keeps no reference to it.
using MakeOcr = OcrEngine* (*)(const Environment& environment);

// When a module has the entry's name but no address for it.
inline constexpr char kNoEntry[] = "the module has no entry function";
// When the entry function gives no back end.
inline constexpr char kEntryGaveNothing[] = "the module's entry function returned no back end";
// When the running program's own path cannot be read, so that there is no folder to open modules from.
inline constexpr char kProgramFolderUnknown[] =
    "the running program's folder is unknown, and modules are opened only from there";

}  // namespace zv::platform::module_entries
