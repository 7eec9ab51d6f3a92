#pragma once
#include <string>

#include "core/Class.h"
#include "core/Shared.h"

namespace plindex {

/// A group of resources whose graphics are loaded and released together.
class Atlas : public core::Object {
    VOSTRIK_CLASS(Atlas)
    /// Keeps the members array it is given (none: a new empty one), not a copy.
    Atlas(int ID, std::string name, bool allScenes, core::ArrayOf<int> members)
        : ID(ID),
          name(std::move(name)),
          allScenes(allScenes),
          active(allScenes),
          members(std::move(members)) {}

    int ID;
    std::string name;
    /// Needed in every scene; such an atlas starts active and stays loaded.
    bool allScenes;
    /// The members' graphics are loaded.
    bool active;
    /// Resource IDs in file order.
    core::ArrayOf<int> members;
};

}  // namespace plindex
