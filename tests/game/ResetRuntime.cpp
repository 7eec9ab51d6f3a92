/*
 * Connects the test support's reset hook to the game's runtime reset.
 */
#include "game/Runtime.h"
#include "support/RuntimeReset.h"

void testsupport::resetRuntime() { scripts::resetRuntime(); }
