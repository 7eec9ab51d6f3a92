#pragma once

#include "core/Class.h"

namespace plindex {

/// A pair of groups that collide (in both orders).
class CollisionGroupDef : public core::Object {
    VOSTRIK_CLASS(CollisionGroupDef)
    CollisionGroupDef(int group1, int group2) : group1(group1), group2(group2) {}
    int group1;
    int group2;
};

}  // namespace plindex
