#include "engine/behavior/Script.h"

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

void Script::resetStatics() {
    engine = nullptr;
    mpx = mpy = mrx = mry = 0;
    lastCreatedActor = nullptr;
    lastCreatedJoint = lastCreatedRegion = lastCreatedTerrainRegion = core::Value();
    CHANNELS = 32;
    FRONT = 0;
    MIDDLE = 1;
    BACK = 2;
}

VOSTRIK_REGISTER(Script, "com.plindex.behavior.Script", "") {
    c.staticField("engine", &Script::engine)
        .staticField("mpx", &Script::mpx)
        .staticField("mpy", &Script::mpy)
        .staticField("mrx", &Script::mrx)
        .staticField("mry", &Script::mry)
        .staticField("lastCreatedActor", &Script::lastCreatedActor)
        .staticField("lastCreatedJoint", &Script::lastCreatedJoint)
        .staticField("lastCreatedRegion", &Script::lastCreatedRegion)
        .staticField("lastCreatedTerrainRegion", &Script::lastCreatedTerrainRegion)
        .staticField("CHANNELS", &Script::CHANNELS)
        .staticField("FRONT", &Script::FRONT)
        .staticField("MIDDLE", &Script::MIDDLE)
        .staticField("BACK", &Script::BACK);
}

}  // namespace plindex
