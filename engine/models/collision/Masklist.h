#pragma once
#include <vector>

#include "engine/models/collision/Hitbox.h"

namespace plindex {

/// Several masks of one actor acting as one: the union of its hit-box members is its own box; a
/// hit names the member that hit. Members are filtered through the game's collision table, and
/// the groups they collide with are collected in `collideTypes`.
class Masklist : public Hitbox {
    VOSTRIK_CLASS(Masklist)
    /// An empty list of `parent` (stored without `assignTo`).
    explicit Masklist(const core::Ref<core::Object>& parent = nullptr);
    /// A list of `parent` holding `masks` in order.
    static core::Ref<Masklist> make(const std::vector<core::Ref<Mask>>& masks, const core::Ref<core::Object>& parent);

    /// The members in the order added. Scripts read and change this array itself, so every loop
    /// over the first `_count` entries takes a short array, a null or a value of another kind as
    /// no member.
    core::ArrayOf<Mask> _masks;
    /// Scratch of `removeAt`, swapped with `_masks`.
    core::ArrayOf<Mask> _temp;
    int _count = 0;

    core::Ref<Mask> add(core::Ref<Mask> mask);
    core::Ref<Mask> remove(core::Ref<Mask> mask);
    /// Removes the member at index modulo the count; nothing on an empty list.
    void removeAt(int index = 0);
    void removeAll();
    /// The member at index modulo the count; null on an empty list.
    core::Ref<Mask> getMask(int index = 0);
    int get_count() const { return _count; }

    /// Tests every member (allowed by the collision table) against `other`; the first hit is
    /// recorded on the list.
    bool collide(Mask& other) override;
    /// Every member of this list against every member of `list`; records on `list`.
    bool collideMasklist(Mask& list) override;
    void assignTo(core::Ref<core::Object> parent) override;
    /// Recomputes the union of the hit-box members.
    void update() override;
    /// Refuses `m` as a member when it is this list or holds it, at any depth (script error).
    void checkMember(const Mask& m) const;
    /// The member at i (below `_count`), null when there is none there.
    Mask* member(int i) const;

private:
    /// A member that inherits its group takes its parent actor's.
    void resolveGroup(Mask& m) const;
};

}  // namespace plindex
