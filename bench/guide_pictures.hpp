#pragma once
// The pictures of a guide's captures for an export run in the benchmark's own process: a different
// screenshot-like picture for every capture, as a recording stores them.

#include "exporter/exported_captures.hpp"
#include "exporter/picture/stored_pictures.hpp"
#include "model/guide.hpp"
#include "realistic_screenshot.hpp"

namespace zv::bench {

inline exporter::PictureMap realistic_guide_pictures(const model::GuideDocument& guide) {
    std::vector<std::string> image_files;
    exporter::for_each_exported_capture(guide.items,
                                        [&](const model::CaptureItem& c) { image_files.push_back(c.image_file); });
    auto pngs = realistic_screenshot_pngs(static_cast<std::uint32_t>(image_files.size()));
    exporter::PictureMap pictures;
    for (std::size_t i = 0; i < image_files.size(); ++i) pictures[image_files[i]] = std::move(pngs[i]);
    return pictures;
}

}  // namespace zv::bench
