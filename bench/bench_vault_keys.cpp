// Cost of the vault's key work, in this process, in alternating rounds: one recovery-key derivation
// (Argon2id, 19 MiB, 2 passes) and the envelope (encrypting and opening again) of whole files of
// typical sizes. There is no peer: these are steps inside the application's commands.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "side_by_side.hpp"
#include "storage/envelope.hpp"
#include "storage/recovery_key.hpp"

namespace {

using namespace zv;
using namespace zv::storage;

constexpr int kRounds = 9;

// `work` done `times` over as one figure, for work too short to show in milliseconds.
std::function<bench::Run()> batch(std::function<void()> work, int times) {
    return [work, times] {
        return bench::run_here([&] {
            for (int i = 0; i < times; ++i) work();
        });
    };
}

}  // namespace

int main() {
    const std::vector<std::uint8_t> salt(kRecoverySaltBytes, 0x5A);
    const std::vector<std::uint8_t> key(kMasterKeyBytes, 0x42);
    // File sizes, each sealed and opened as many times as take a few milliseconds.
    const struct {
        const char* name;
        std::vector<std::uint8_t> plaintext;
        int times;
    } files[] = {{"4 KiB", std::vector<std::uint8_t>(4 << 10, 'x'), 1000},
                 {"256 KiB", std::vector<std::uint8_t>(256 << 10, 'x'), 100},
                 {"4 MiB", std::vector<std::uint8_t>(4 << 20, 'x'), 5}};

    std::vector<std::function<bench::Run()>> sides = {
        batch([&] { benchmark::DoNotOptimize(derive_recovery_kek("7KQ2-MZ9A-4HXW-PR3T-ECN8-V6JD", salt)); }, 1)};
    for (const auto& file : files) {
        sides.push_back(batch(
            [&] {
                auto envelope = encrypt_blob(key, file.plaintext);
                benchmark::DoNotOptimize(decrypt_blob(key, *envelope));
            },
            file.times));
    }
    const auto figures = bench::measure_sides(sides, kRounds);

    std::printf("in this process (no peer)\n");
    bench::print_figure("recovery key derivation (Argon2id)", figures[0]);
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const auto& figure = figures[i + 1];
        bench::print_figure(
            "envelope, seal and open " + std::string(files[i].name) + ", " + std::to_string(files[i].times) + " times",
            figure);
        std::printf("    %.0f MB/s\n",
                    static_cast<double>(files[i].plaintext.size()) * files[i].times / 1e3 / figure.median_ms);
    }
    return 0;
}
