/*
 * Registers the pair of group numbers for access by name, with its constructor and both fields.
 */
#include "engine/models/CollisionGroupDef.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(CollisionGroupDef, "com.plindex.models.CollisionGroupDef", "") {
    c.constructor<int, int>()
        .field("group1", &CollisionGroupDef::group1)
        .field("group2", &CollisionGroupDef::group2);
}

}  // namespace plindex
