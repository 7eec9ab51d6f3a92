#pragma once
#include "core/Class.h"

namespace core {
class StrMap;
}

namespace plindex {

class ActorType;

/// An actor placed in a scene, as the scene file lists it; the engine creates the live actor
/// from it when the scene loads.
class ActorInstance : public core::Object {
    VOSTRIK_CLASS(ActorInstance)
    /// Note the order: the behaviour values come before the customised flag. `actorType` is
    /// looked up from `actorID` (null when no resource has that ID; a resource of another kind
    /// is a cast error).
    ActorInstance(int elementID, int x, int y, double scaleX, double scaleY, int layerID, int angle,
                  int groupID, int actorID, core::Ref<core::StrMap> behaviorValues, bool isCustomized);

    int elementID;
    int x, y;  ///< pixels
    double scaleX, scaleY;
    int layerID;
    int angle;  ///< degrees
    int groupID;
    int actorID;
    bool isCustomized;
    /// The placed actor's own behaviour values; null when not customised.
    core::Ref<core::StrMap> behaviorValues;
    core::Ref<ActorType> actorType;
};

}  // namespace plindex
