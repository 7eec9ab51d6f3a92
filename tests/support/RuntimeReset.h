#pragma once
#include <map>
#include <string>

namespace testsupport {

/// Resets every process-wide static of the layers linked into this test binary (each binary
/// defines it once, calling its highest layer's `resetRuntime`). The shared test entry runs it
/// before and after every test, so that no test sees what another one left behind.
void resetRuntime();

/// Every registered static field as the program had it right after the registry booted, before
/// any test ran (see `registeredStatics`).
const std::map<std::string, std::string>& bootStatics();

}  // namespace testsupport
