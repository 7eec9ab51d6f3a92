#pragma once

#include "core/Class.h"
#include "core/StrMap.h"

namespace plindex {

/// A behaviour attached to an actor type, a placed actor or a scene, with its attribute values
/// (attribute ID text to value).
class BehaviorInstance : public core::Object {
    VOSTRIK_CLASS(BehaviorInstance)
    BehaviorInstance(int behaviorID, core::Ref<core::StrMap> values)
        : behaviorID(behaviorID), values(values ? std::move(values) : core::StrMap::make()) {}
    int behaviorID;
    core::Ref<core::StrMap> values;
    bool enabled = true;
};

}  // namespace plindex
