#pragma once
#include <string>

#include "core/Class.h"

namespace plindex {

/// Base of every loadable asset of the game data: an ID, a name and the atlas it belongs to.
class Resource : public core::Object {
    VOSTRIK_CLASS(Resource)
    Resource(int ID, std::string name, int atlasID);

    int ID;
    /// Atlas the resource belongs to; 0 when its element names none.
    int atlasID;
    std::string name;
    /// ID + "," + name.
    std::string sID;

    /// The `active` flag of this resource's atlas; false when the game defines no such atlas.
    virtual bool isAtlasActive();
    /// Loads this resource's graphics (or audio); nothing for resources without any.
    virtual void loadGraphics() {}
    /// Releases what `loadGraphics` loaded and drops its keys from the asset cache.
    virtual void unloadGraphics() {}
    std::string toString() const override { return sID; }
};

}  // namespace plindex
