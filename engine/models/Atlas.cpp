/*
 * Registers Atlas for access by name; active is exposed as a field but is no constructor argument,
 * as it starts equal to allScenes.
 */
#include "engine/models/Atlas.h"

#include "core/Array.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(Atlas, "com.plindex.models.Atlas", "") {
    c.constructor<int, std::string, bool, core::ArrayOf<int>>()
        .field("ID", &Atlas::ID)
        .field("name", &Atlas::name)
        .field("allScenes", &Atlas::allScenes)
        .field("active", &Atlas::active)
        .field("members", &Atlas::members);
}

}  // namespace plindex
