// Shared entry of every test binary: boots the class registry, turns broken invariants into
// test failures and resets the runtime's statics around every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "core/Fatal.h"
#include "core/Registry.h"
#include "support/Folders.h"
#include "support/RegisteredStatics.h"
#include "support/RuntimeReset.h"

namespace {

std::map<std::string, std::string> atBoot;

// Runs before the fixture is made and after it is gone, so fixtures start from a fresh runtime
// whatever ran before them (shuffled, repeated or alone).
class RuntimeResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testsupport::resetRuntime(); }
    void OnTestEnd(const testing::TestInfo&) override { testsupport::resetRuntime(); }
};

}  // namespace

const std::map<std::string, std::string>& testsupport::bootStatics() {
    return atBoot;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Relative asset paths ("assets/...") resolve against the suite's own folder, however the suite
    // was started.
    std::error_code ec;
    std::filesystem::current_path(testsupport::kWorkDir, ec);
    if (ec) std::cerr << "cannot enter " << testsupport::kWorkDir << ": " << ec.message() << "\n";
    core::setAssertHook([](const char* file, int line, const std::string& message) {
        ADD_FAILURE_AT(file, line) << "assertion failed: " << message;
        throw std::logic_error("assertion failed: " + message);
    });
    core::Registry::boot();
    atBoot = testsupport::registeredStatics();
    testing::UnitTest::GetInstance()->listeners().Append(new RuntimeResetListener);
    return RUN_ALL_TESTS();
}
