/*
 * Gives the test support its runtime reset: application first, then game scripts.
 */
#include "app/ApplicationMain.h"
#include "game/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() {
    ApplicationMain::reset();
    scripts::resetRuntime();
}
