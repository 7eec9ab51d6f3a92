/*
 * Forwards the test support's reset to the platform's own resetRuntime.
 */
#include "platform/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() { platform::resetRuntime(); }
