#pragma once

namespace testsupport {

/// Resets every process-wide static of the layers linked into this test binary (each binary
/// defines it once, calling its highest layer's `resetRuntime`). The shared test entry runs it
/// before and after every test, so that no test sees what another one left behind.
void resetRuntime();

}  // namespace testsupport
