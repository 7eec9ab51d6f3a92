#include "engine/behavior/Script.h"

#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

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
