#pragma once
// The stored pictures of an export's captures, loaded one at a time when a writer or a render
// thread asks for one, so that only the pictures being worked on are in memory however long the
// guide is. The caller owns what it loaded and drops it when the picture is placed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zv::exporter {

// Image name (a capture's `imageFile`) to stored picture bytes, for pictures already in memory.
using PictureMap = std::unordered_map<std::string, std::vector<std::uint8_t>>;

class StoredPictures {
public:
    using Bytes = std::vector<std::uint8_t>;
    // The stored picture of an image name, or none when there is none or it cannot be loaded.
    // Called from several threads at once.
    using Load = std::function<std::optional<Bytes>(const std::string& image_file)>;

    // No pictures.
    StoredPictures() : load_([](const std::string&) { return std::optional<Bytes>(); }) {}
    explicit StoredPictures(Load load) : load_(std::move(load)) {}
    // Pictures held in `pictures`, which must outlive every load.
    StoredPictures(const PictureMap& pictures);  // implicit: a map in memory serves as is

    std::optional<Bytes> load(const std::string& image_file) const { return load_(image_file); }

private:
    Load load_;
};

}  // namespace zv::exporter
