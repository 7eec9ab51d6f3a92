// Shared entry of every test binary: boots the class registry and turns broken invariants into
// test failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Fatal.h"
#include "core/Registry.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    core::setAssertHook([](const char* file, int line, const std::string& message) {
        ADD_FAILURE_AT(file, line) << "assertion failed: " << message;
        throw std::logic_error("assertion failed: " + message);
    });
    core::Registry::boot();
    return RUN_ALL_TESTS();
}
