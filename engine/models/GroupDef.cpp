/*
 * Registers the group record so that scripts can create one and use its fields.
 */
#include "engine/models/GroupDef.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(GroupDef, "com.plindex.models.GroupDef", "") {
    c.constructor<int, std::string>().field("ID", &GroupDef::ID).field("name", &GroupDef::name);
}

}  // namespace plindex
