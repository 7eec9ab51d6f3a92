/*
 * Gives loadable assets their identity, a printable label and a check on their atlas, which is
 * looked up in the game model.
 */
#include "engine/models/Resource.h"

#include "core/Registry.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"

namespace plindex {

Resource::Resource(int ID, std::string name, int atlasID) : ID(ID), atlasID(atlasID), name(std::move(name)) {
    // The parameter was moved from above, so the label reads the member: ID 7 named "Hero" gives
    // "7,Hero".
    sID = std::to_string(ID) + "," + this->name;
}

bool Resource::isAtlasActive() {
    // The first such call may build the whole game model.
    auto atlas = GameModel::get()->atlases.get(atlasID);
    return atlas && atlas->active;
}

VOSTRIK_REGISTER(Resource, "com.plindex.models.Resource", "") {
    c.constructor<int, std::string, int>()
        .field("ID", &Resource::ID)
        .field("atlasID", &Resource::atlasID)
        .field("name", &Resource::name)
        .field("sID", &Resource::sID)
        .method<&Resource::toString>("toString")
        .method<&Resource::isAtlasActive>("isAtlasActive")
        .method<&Resource::loadGraphics>("loadGraphics")
        .method<&Resource::unloadGraphics>("unloadGraphics");
}

}  // namespace plindex
