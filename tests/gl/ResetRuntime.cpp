/*
 * Forwards the test support's runtime reset to the engine's own.
 */
#include "engine/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() { plindex::resetRuntime(); }
