/*
 * Builds the record of one placed actor and links it to its type. The constructor copies the plain
 * values, then looks up actorType from actorID in the shared Data resources, so those must be
 * loaded before instances are made. The registration exposes the same constructor and the fields
 * by name.
 */
#include "engine/models/scene/ActorInstance.h"

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/io/Data.h"
#include "engine/models/Resource.h"
#include "engine/models/actor/ActorType.h"

namespace plindex {

ActorInstance::ActorInstance(int elementID, int x, int y, double scaleX, double scaleY, int layerID,
                             int angle, int groupID, int actorID, core::Ref<core::StrMap> behaviorValues,
                             bool isCustomized)
    : elementID(elementID),
      x(x),
      y(y),
      scaleX(scaleX),
      scaleY(scaleY),
      layerID(layerID),
      angle(angle),
      groupID(groupID),
      actorID(actorID),
      isCustomized(isCustomized),
      behaviorValues(std::move(behaviorValues)) {
    core::Ref<Resource> r = Data::get()->resources.get(actorID);
    // An unknown ID is accepted: actorType stays null, so code using it must check first.
    if (!r) return;
    actorType = std::dynamic_pointer_cast<ActorType>(r);
    // The cast gives null for a resource of another kind, which is an error here, unlike a missing
    // one.
    if (!actorType)
        throw core::CastError("resource " + std::to_string(actorID) + " is not an actor type");
}

// Fields are written directly: changing actorID by name does not look actorType up again.
VOSTRIK_REGISTER(ActorInstance, "com.plindex.models.scene.ActorInstance", "") {
    c.constructor<int, int, int, double, double, int, int, int, int, core::Ref<core::StrMap>, bool>()
        .field("elementID", &ActorInstance::elementID)
        .field("x", &ActorInstance::x)
        .field("y", &ActorInstance::y)
        .field("scaleX", &ActorInstance::scaleX)
        .field("scaleY", &ActorInstance::scaleY)
        .field("layerID", &ActorInstance::layerID)
        .field("angle", &ActorInstance::angle)
        .field("groupID", &ActorInstance::groupID)
        .field("actorID", &ActorInstance::actorID)
        .field("isCustomized", &ActorInstance::isCustomized)
        .field("behaviorValues", &ActorInstance::behaviorValues)
        .field("actorType", &ActorInstance::actorType);
}

}  // namespace plindex
