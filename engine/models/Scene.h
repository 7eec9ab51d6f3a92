#pragma once
#include <string>

#include "core/Registry.h"

namespace plindex {

/// One scene of the game's scene list. The game model makes one per entry with its ID and name;
/// the scene loader fills in the rest (size, layers, actors, regions...) when the scene is entered.
class Scene : public core::Object {
    VOSTRIK_CLASS(Scene)
    Scene(int ID, std::string name) : ID(ID), name(std::move(name)) {}
    int ID;
    std::string name;
    int getID() const { return ID; }
    /// Reads the scene's files into its fields; the engine calls it when it enters the scene.
    virtual void load() {}
    /// Drops what `load` built.
    virtual void unload() {}
};

}  // namespace plindex
