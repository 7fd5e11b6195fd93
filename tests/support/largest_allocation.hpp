#pragma once
// The largest single block that the process allocates while a LargestAllocation lives, on any
// thread, through malloc and new alike: what a test shows that hostile input did not cost. The
// counting rides on the address sanitizer's allocation hooks, so it needs a sanitizer build (the
// one the tests run in); elsewhere there is nothing to count with.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_COUNTS_ALLOCATIONS 1
// The sanitizer runtime's own declaration (g++ ships the runtime without its interface headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#else
#define ZV_COUNTS_ALLOCATIONS 0
#endif

namespace zv::test {

inline constexpr bool kCountsAllocations = ZV_COUNTS_ALLOCATIONS;

class LargestAllocation {
public:
    LargestAllocation() {
#if ZV_COUNTS_ALLOCATIONS
        [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
#endif
        largest().store(0);
    }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const { return largest().load(); }

private:
    static std::atomic<std::size_t>& largest() {
        static std::atomic<std::size_t> value{0};
        return value;
    }
    static void on_malloc(const volatile void*, std::size_t size) {
        std::size_t seen = largest().load();
        while (size > seen && !largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void on_free(const volatile void*) {}
};

}  // namespace zv::test
