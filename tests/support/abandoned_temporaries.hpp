#pragma once
// What a process of this program leaves when it is killed while it makes its files: a folder of
// temporaries (util/temporary_folder.hpp) with a file in it, as a killed export leaves its waiting
// folder.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/held_child.hpp"
#include "support/temp_folder.hpp"
#include "util/positioned_io.hpp"
#include "util/temporary_folder.hpp"
#include "util/text_bytes.hpp"

namespace zv::test {

// A folder of temporaries for `name` in `parent`, with a file in it, that a process held until it was
// killed; its name, or none when the process could not make it.
inline std::string abandoned_temporary_folder(const std::filesystem::path& parent, std::string_view name) {
    const auto before = names_in(parent);
    {
        const HeldChild maker([&] {
            static std::optional<util::TemporaryFolder> kept;  // until the process is killed
            auto folder = util::TemporaryFolder::create(parent, name);
            if (!folder) return false;
            const auto file = folder->create_file("0", 0666);
            if (!file || !util::write_all(file->get(), util::text_bytes("left"))) return false;
            kept.emplace(std::move(*folder));
            return true;
        });
        if (!maker.holding()) return {};
    }
    const auto after = names_in(parent);
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    return made.size() == 1 ? made.front() : std::string();
}

}  // namespace zv::test
