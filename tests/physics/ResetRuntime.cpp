/*
 * Resets the runtime for tests: the physics part first, then core.
 */
#include "core/Runtime.h"
#include "physics/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() {
    physics::resetRuntime();
    core::resetRuntime();
}
