/*
 * Restores the game's static settings before handing over to the engine's own reset.
 */
#include "game/Runtime.h"

#include "engine/Runtime.h"
#include "game/MyAssets.h"

namespace scripts {

void resetRuntime() {
    MyAssets::resetStatics();
    plindex::resetRuntime();
}

}  // namespace scripts
