/*
 * Routes the shared test reset to the core layer's own.
 */
#include "core/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() { core::resetRuntime(); }
