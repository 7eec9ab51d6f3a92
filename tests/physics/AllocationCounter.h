#pragma once

#include <cstddef>

namespace physics_test {

/// Counts global operator new calls made while a scope is alive (this test binary only).
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;

private:
    std::size_t m_start;
};

}  // namespace physics_test
