#pragma once
// What the process allocates while a measure lives, on any thread, through malloc and new alike:
// the largest single block (LargestAllocation), or the most its live heap held above what it held
// when the measure began (HeapPeak). That is what a test shows that hostile input did not cost. The
// counting rides on the address sanitizer's allocation hooks and statistics, so it needs a
// sanitizer build (the one the tests run in); elsewhere there is nothing to count with.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_COUNTS_ALLOCATIONS 1
// The sanitizer runtime's own declarations (g++ ships the runtime without its interface headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#define ZV_COUNTS_ALLOCATIONS 0
#endif

namespace zv::test {

inline constexpr bool kCountsAllocations = ZV_COUNTS_ALLOCATIONS;

namespace allocation_hooks {

inline std::atomic<std::size_t>& largest() {
    static std::atomic<std::size_t> value{0};
    return value;
}

// The most the live heap held since the last reset; 0 while no HeapPeak lives, so that the hook
// asks the sanitizer's statistics (which lock) only while one does.
inline std::atomic<std::size_t>& peak() {
    static std::atomic<std::size_t> value{0};
    return value;
}
inline std::atomic<bool>& watching_peak() {
    static std::atomic<bool> value{false};
    return value;
}

inline void raise(std::atomic<std::size_t>& to, std::size_t size) {
    std::size_t seen = to.load();
    while (size > seen && !to.compare_exchange_weak(seen, size)) {
    }
}

inline void on_malloc([[maybe_unused]] const volatile void* block, std::size_t size) {
    raise(largest(), size);
#if ZV_COUNTS_ALLOCATIONS
    if (watching_peak().load()) raise(peak(), __sanitizer_get_current_allocated_bytes());
#endif
}
inline void on_free(const volatile void*) {}

inline void install() {
#if ZV_COUNTS_ALLOCATIONS
    [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
#endif
}

}  // namespace allocation_hooks

class LargestAllocation {
public:
    LargestAllocation() {
        allocation_hooks::install();
        allocation_hooks::largest().store(0);
    }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const { return allocation_hooks::largest().load(); }
};

// One at a time.
class HeapPeak {
public:
    HeapPeak() {
        allocation_hooks::install();
#if ZV_COUNTS_ALLOCATIONS
        rest_ = __sanitizer_get_current_allocated_bytes();
#endif
        allocation_hooks::peak().store(rest_);
        allocation_hooks::watching_peak().store(true);
    }
    ~HeapPeak() { allocation_hooks::watching_peak().store(false); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // The most the live heap held above its size when this measure began.
    std::size_t bytes_above_rest() const { return allocation_hooks::peak().load() - rest_; }

private:
    std::size_t rest_ = 0;
};

}  // namespace zv::test
