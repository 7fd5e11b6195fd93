// The text-recognition module's entry: Tesseract for an application that opens this module on first
// use, with its engines pooled for the life of the process.

#include "platform/linux/module_entries.hpp"
#include "platform/linux/tesseract_ocr.hpp"

extern "C" zv::platform::OcrEngine* zv_make_ocr_engine(const zv::platform::Environment& environment) {
    static_assert(std::is_same_v<decltype(&zv_make_ocr_engine), zv::platform::module_entries::MakeOcr>);
    return new zv::platform::TesseractOcr(environment, zv::platform::EngineReuse::Pooled);
}
