#pragma once
#include <string>

#include "core/Class.h"

namespace plindex {

/// A group of the game data: its ID and name.
class GroupDef : public core::Object {
    VOSTRIK_CLASS(GroupDef)
    GroupDef(int ID, std::string name) : ID(ID), name(std::move(name)) {}
    int ID;
    std::string name;
};

}  // namespace plindex
