/*
 * Replaces the global operator new and delete with malloc and free, and counts a thread's
 * allocations while at least one AllocationCounter is alive on that thread.
 */
#include "physics/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int g_depth = 0;
thread_local std::size_t g_count = 0;

void* allocate(std::size_t size) {
    if (g_depth > 0) ++g_count;
    // malloc(0) may return null, which would be taken here for a failed allocation.
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace physics_test {

// g_count is never reset; keeping the start value lets counters nest.
AllocationCounter::AllocationCounter() : m_start(g_count) {
    ++g_depth;
}
AllocationCounter::~AllocationCounter() {
    --g_depth;
}
std::size_t AllocationCounter::count() const {
    return g_count - m_start;
}

}  // namespace physics_test
