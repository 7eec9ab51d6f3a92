#pragma once
#include <span>

namespace plindex {

/// One class's members on the locked world's list (engine/physics/LockedWorld.cpp).
struct LockedWorldRow {
    const char* cls;                       ///< dotted class name
    std::span<const char* const> members;  ///< its methods, fields or statics, by name
    /// True for the step and its passes, which a world written locked by name (no walk holding it)
    /// still runs, as the physics does.
    bool onlyWhileWalked;
};

/// The members reached by name that change what a walk of a world reads, class by class: each
/// refuses with a script error, before anything changes, while the world it acts on is locked.
std::span<const LockedWorldRow> lockedWorldMembers();

/// One class's members by name that run, or are written, while its world is locked.
struct OpenWhileLockedRow {
    const char* cls;      ///< dotted class name
    const char* members;  ///< its methods, writable fields or statics, by name, apart by spaces
};

/// Every other member a script calls or writes by name on the physics classes, the engine's
/// actors, regions, terrain regions and engine, and the Script statics: reads, and changes of what
/// no walk of a world reads (engine/physics/LockedWorld.cpp, beside the locked list). A member of
/// those classes is on one of the two lists.
std::span<const OpenWhileLockedRow> openWhileLockedMembers();

}  // namespace plindex
