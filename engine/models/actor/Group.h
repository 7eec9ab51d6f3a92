#pragma once
#include <string>

#include "core/Array.h"
#include "core/Class.h"

namespace plindex {

/// The run-time group of the current scene: the actors (and regions) added to it, in order.
class Group : public core::Object {
    VOSTRIK_CLASS(Group)
    Group(int ID, std::string name);

    /// Members in the order added.
    core::Ref<core::Array> list;
    std::string name;
    int ID;
    /// "[Group " + ID + "," + name + "]".
    std::string sID;

    virtual void addChild(core::Value actor) { list->push(std::move(actor)); }
    /// Takes the member out, so that nothing finds an ended actor through its group.
    virtual void removeChild(core::Value actor) { list->remove(actor); }
    std::string toString() const override { return sID; }
};

}  // namespace plindex
