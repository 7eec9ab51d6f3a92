#pragma once
#include <string>

#include "core/Array.h"
#include "core/Registry.h"

namespace plindex {

/// The run-time group of the current scene: the actors (and regions) added to it, in order.
class Group : public core::Object {
    VOSTRIK_CLASS(Group)
    Group(int ID, std::string name);

    /// Members in the order added; `removeChild` leaves them in place.
    core::Ref<core::Array> list;
    std::string name;
    int ID;
    /// "[Group " + ID + "," + name + "]".
    std::string sID;

    virtual void addChild(core::Value actor) { list->push(std::move(actor)); }
    /// Does nothing: a removed actor stays in the list for the rest of the scene.
    virtual void removeChild(core::Value) {}
    std::string toString() const override { return sID; }
};

}  // namespace plindex
