/*
 * Serves pictures from a map in memory: the map is held by reference, and each load copies the
 * bytes out.
 */
#include "exporter/picture/stored_pictures.hpp"

namespace zv::exporter {

StoredPictures::StoredPictures(const PictureMap& pictures)
    : load_([&pictures](const std::string& image_file) -> std::optional<Bytes> {
          // Render threads search the map at the same time, so it must not change while they run.
          const auto found = pictures.find(image_file);
          if (found == pictures.end()) return std::nullopt;
          return found->second;
      }) {}

}  // namespace zv::exporter
