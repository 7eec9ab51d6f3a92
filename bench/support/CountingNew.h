#pragma once
// Replaces the program's operator new and delete with a pair that counts allocations. Include it
// in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

// The counting operators below are a matched malloc/free pair; once inlined, the compiler sees
// only one side of each and reports a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchsupport {
/// Heap allocations made through operator new since the program started.
inline std::atomic<long> allocations{0};
}  // namespace benchsupport

void* operator new(std::size_t n) {
    ++benchsupport::allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
