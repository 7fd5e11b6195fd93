#pragma once
// The finished picture of one capture as every export shows it: redactions burned in, spotlights
// and annotations drawn, the crop applied, cut-out bands removed, the frame added and, when the
// export asks for it, the caption band drawn. The stored picture itself is not changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/picture/raster.hpp"
#include "model/capture.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// `stored` is the capture's stored picture; `brand_color` the guide's brand colour, used by the
// "brand_card" frame. Fails with the mosaic's message or "画像読み込み失敗: …".
Result<RgbaImage, std::string> render_step_image(std::span<const std::uint8_t> stored,
                                                 const model::CaptureItem& capture,
                                                 std::optional<std::string_view> brand_color,
                                                 const RenderContext& render);

// Whether the two captures make the same finished picture of one stored picture: the same
// annotations drawn, the same crop, cut-out bands, frame and caption band. Ids, texts that are not
// drawn and the personal-data findings do not count.
bool draw_alike(const model::CaptureItem& a, const model::CaptureItem& b, const RenderContext& render);

// Hands a rendered picture's pixels back once its caller is done with it: the next picture
// rendered on the same thread is decoded into them, without allocating or clearing a buffer.
void recycle_rendered(RgbaImage image);

// Frees the pixels handed back on the calling thread. A thread that outlives its rendering work
// (the one that ran an export, say) calls this when the work ends, so that it does not keep a
// whole picture's memory until it next renders.
void release_spare_pixels();

// The bytes handed back on the calling thread and kept for its next render.
std::size_t spare_pixel_bytes();

// JPEG at quality 75 with the alpha channel dropped (colours kept as they are, not blended onto a
// background). Fails with "JPEG書き出し失敗: …".
Result<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image);

}  // namespace zv::exporter
