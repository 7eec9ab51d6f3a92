#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Class.h"
#include "core/StrMap.h"
#include "core/Shared.h"
#include "core/Value.h"

namespace platform {
class Point;
class Rectangle;
}  // namespace platform

namespace plindex {

class Actor;

/// A collision mask of the engine's own (non-physics) collision: attached to one actor, it covers
/// the actor's collision box and tests overlap with other masks through a class-pair dispatch.
class Mask : public core::Object {
    VOSTRIK_CLASS(Mask)
    Mask();

    /// The actor this mask belongs to; null until assigned. Held weakly: the actor holds its mask.
    std::weak_ptr<core::Object> parent;
    /// Collision group; `GameModel::INHERIT_ID` stands for the parent actor's group.
    int groupID = 0;
    /// The mask list (a `Masklist`) holding this mask, or null. Held weakly: the list holds its
    /// members.
    std::weak_ptr<Mask> list;
    /// Rectangle recorded by the last successful test run on this mask (scene pixels).
    core::Ref<platform::Rectangle> lastBounds;
    /// Held weakly: the tests record the mask that ran them, often the mask itself.
    std::weak_ptr<Mask> lastCheckedMask;
    int lastColID = -1;
    bool solid = true;
    /// Group IDs this mask collides with.
    core::ArrayOf<int> collideTypes;
    /// Registered class name of the mask, the key `collide` dispatches by. Scripts may write it;
    /// a built-in test then runs only on a mask that is of the class it names.
    std::string _class;
    /// A built-in dispatch entry: runs the test of `self` for an argument of the keyed class.
    using Check = bool (*)(Mask& self, Mask& other);
    using CheckTable = std::unordered_map<std::string, Check>;
    /// This mask's dispatch table as scripts see it: class name to a closure that takes the other
    /// mask and answers whether they hit. Made at its first use by name, from the built-in tests
    /// of the mask's class (`checks_`), which `collide` reads directly while it is null.
    core::Ref<core::StrMap> _check;
    /// The built-in tests of the mask's class, shared by its masks; never null.
    const CheckTable* checks_;
    /// `_check`, made first when it is null.
    const core::Ref<core::StrMap>& checkMap();
    /// Set once any mask's `_check` is made or written: from then on a test may run a script's
    /// entry, which may change the masks it is given.
    static inline bool tablesByName = false;

    /// Dispatching test; throws "Mask must be attached to a parent Entity" without a parent.
    virtual bool collide(Mask& other);
    /// Box test of the parent box against the other mask's parent box (edges that only touch miss).
    virtual bool collideMask(Mask& other);
    /// The list's own test (its `collide`) with this mask as argument.
    virtual bool collideMasklist(Mask& list);
    virtual void assignTo(core::Ref<core::Object> parent);
    virtual void debugDraw(core::Value graphics, double scaleX, double scaleY) {}
    virtual void update() {}
    /// Refuses `list` as the list holding this mask when it is this mask or sits in it, following
    /// `list` upwards (script error). Null is always taken.
    void checkListLink(const Mask* list) const;
    /// Projects the parent box (relative to its origin) onto `axis`; min and max of the four corners,
    /// bounded by 9999999999 and -9999999999.
    virtual void projectMask(const platform::Point& axis, double& min, double& max);

    /// The parent's collision box in scene pixels (colX, colY, cacheWidth, cacheHeight).
    struct Box {
        double left, top, width, height;
    };
    Box parentBox() const;
    /// The parent when it is an actor (the group of a mask that inherits its group, positions).
    Actor* parentActor() const;
    /// The parent's origin (originX, originY).
    void parentOrigin(double& ox, double& oy) const;

protected:
    /// The table of plain masks: tests against masks and mask lists.
    static const CheckTable& maskChecks();
    /// Records a hit on this mask.
    void recordHit(double x, double y, double w, double h);
    static bool overlaps(const Box& p, const Box& q);

private:
    /// Refuses (cast error) a mask handed to a built-in test filed under its `_class` when it is
    /// not of that class: the test takes it to be one.
    static void requireOwnClass(const Mask& m);
};

}  // namespace plindex
