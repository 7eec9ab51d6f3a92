// Shared entry of every test binary: boots the class registry, turns broken invariants into
// test failures, resets the runtime's statics around every test and keeps each test's log, shown
// only when the test fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Fatal.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "support/Folders.h"
#include "support/RegisteredStatics.h"
#include "support/RuntimeReset.h"

namespace {

std::map<std::string, std::string> atBoot;

/// The log lines of the running test (other threads may log too).
class KeptLog {
public:
    core::LogSink sink() {
        return [this](const core::LogLine& l) {
            std::lock_guard<std::mutex> hold(mutex_);
            lines_.push_back(l.text());
        };
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> hold(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Runs before the fixture is made and after it is gone, so fixtures start from a fresh runtime
// whatever ran before them (shuffled, repeated or alone). The log of each test, its fixture and
// both resets is kept and shown only when the test fails; a test's own `core::LogCapture` takes
// the lines it captures out of it.
class RuntimeResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        core::setLogSink(kept_.sink());
        testsupport::resetRuntime();
        core::setLogSink(kept_.sink());
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        // The reset may put the log back to standard output before it is done: keep that part too.
        core::setLogSink(kept_.sink());
        testsupport::resetRuntime();
        core::setLogSink({});
        const std::vector<std::string> lines = kept_.take();
        if (!info.result()->Failed() || lines.empty()) return;
        std::string out = "[ LOG      ] " + std::to_string(lines.size()) + " line(s) logged by " +
                          info.test_suite_name() + "." + info.name() + ":\n";
        for (const std::string& line : lines) out += "             " + line + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }

    KeptLog kept_;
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
