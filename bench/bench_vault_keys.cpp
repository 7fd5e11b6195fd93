// Cost of the vault's key work: one recovery-key derivation (Argon2id, 19 MiB, 2 passes) and the
// envelope of whole files of typical sizes.

#include <benchmark/benchmark.h>

#include <vector>

#include "storage/envelope.hpp"
#include "storage/recovery_key.hpp"

namespace {

using namespace zv::storage;

void BM_DeriveRecoveryKek(benchmark::State& state) {
    const std::vector<std::uint8_t> salt(kRecoverySaltBytes, 0x5A);
    for (auto _ : state) {
        auto kek = derive_recovery_kek("7KQ2-MZ9A-4HXW-PR3T-ECN8-V6JD", salt);
        benchmark::DoNotOptimize(kek);
    }
}
BENCHMARK(BM_DeriveRecoveryKek)->Unit(benchmark::kMillisecond);

void BM_EncryptDecryptBlob(benchmark::State& state) {
    const std::vector<std::uint8_t> key(kMasterKeyBytes, 0x42);
    const std::vector<std::uint8_t> plaintext(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        auto envelope = encrypt_blob(key, plaintext);
        auto opened = decrypt_blob(key, *envelope);
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptDecryptBlob)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);

}  // namespace

BENCHMARK_MAIN();
