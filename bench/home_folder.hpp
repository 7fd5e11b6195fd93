#pragma once
// A user's home folder for the application programs a benchmark starts: the environment that points
// every base folder into it (so that the vault, the user's key and the web view's data lie there),
// and its vault, set up with keys as the application's first start sets it up. Removed with the
// object.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"

namespace zv::bench {

class BenchHome {
public:
    explicit BenchHome(std::string_view name);
    ~BenchHome();
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // NAME=value entries for the programs started in this home.
    std::vector<std::string> environment() const;
    // The vault of this home; its keys are made on the first call.
    const storage::OpenVault& vault();
    // Stores the guide, and `picture` as the picture of each of its captures.
    void store_guide(const model::GuideDocument& guide, const std::vector<std::vector<std::uint8_t>>& pictures);

private:
    std::filesystem::path path_;
    std::optional<storage::OpenVault> vault_;
};

// A guide of one step with one capture for each of `count` pictures, in order.
model::GuideDocument guide_of_pictures(std::string guide_id, std::size_t count);

// The bin folder of an earlier build whose programs run beside this build's as "before", from
// ZV_BENCH_BEFORE; none when it is not set.
std::optional<std::filesystem::path> before_build();

// The bin folder of this build (where the benchmark program itself lies).
std::filesystem::path this_build();

// "load average 3.52 2.10 1.80", for the figures of a machine that other work may share.
std::string load_average();

}  // namespace zv::bench
