#include "engine/models/actor/Group.h"
#include "core/Registry.h"

namespace plindex {

Group::Group(int ID, std::string name) : list(core::Array::make()), name(std::move(name)), ID(ID) {
    sID = "[Group " + std::to_string(ID) + "," + this->name + "]";
}

VOSTRIK_REGISTER(Group, "com.plindex.models.actor.Group", "") {
    c.constructor<int, std::string>()
        .field("list", &Group::list)
        .field("name", &Group::name)
        .field("ID", &Group::ID)
        .field("sID", &Group::sID)
        .method<&Group::toString>("toString")
        .method<&Group::addChild>("addChild")
        .method<&Group::removeChild>("removeChild");
}

}  // namespace plindex
