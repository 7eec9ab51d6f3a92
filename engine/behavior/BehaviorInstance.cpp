/*
 * Makes `BehaviorInstance` known to the class registry under its text name, so instances can be
 * created and their fields reached by name.
 */
#include "engine/behavior/BehaviorInstance.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(BehaviorInstance, "com.plindex.behavior.BehaviorInstance", "") {
    c.constructor<int, core::Ref<core::StrMap>>()
        .field("behaviorID", &BehaviorInstance::behaviorID)
        .field("values", &BehaviorInstance::values)
        .field("enabled", &BehaviorInstance::enabled);
}

}  // namespace plindex
