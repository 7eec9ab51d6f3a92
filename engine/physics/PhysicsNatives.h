#pragma once
#include <memory>

#include "core/Native.h"

/// The physics classes that scripts reach by name (registered in engine/physics/PhysicsRegistry.cpp)
/// as native classes. Value classes and definitions belong to whoever holds them; a world, body,
/// fixture, shape or joint handed out by pointer keeps its world alive (`physicsOwner`).
#define VOSTRIK_PHYSICS_VALUE(T)                                                  \
    namespace physics {                                                           \
    class T;                                                                      \
    }                                                                             \
    template <>                                                                   \
    struct core::NativeTraits<physics::T> {                                       \
        static constexpr bool value = true;                                       \
        static std::shared_ptr<void> owner(const physics::T*) { return nullptr; } \
    };
#define VOSTRIK_PHYSICS_IN_WORLD(T)                                                                    \
    namespace physics {                                                                                \
    class T;                                                                                           \
    }                                                                                                  \
    namespace plindex {                                                                                \
    std::shared_ptr<void> physicsOwner(const physics::T* p);                                           \
    }                                                                                                  \
    template <>                                                                                        \
    struct core::NativeTraits<physics::T> {                                                            \
        static constexpr bool value = true;                                                            \
        static std::shared_ptr<void> owner(const physics::T* p) { return ::plindex::physicsOwner(p); } \
    };

VOSTRIK_PHYSICS_VALUE(P2Vec2)
VOSTRIK_PHYSICS_VALUE(P2Vec3)
VOSTRIK_PHYSICS_VALUE(P2Mat22)
VOSTRIK_PHYSICS_VALUE(P2Mat33)
VOSTRIK_PHYSICS_VALUE(P2Transform)
VOSTRIK_PHYSICS_VALUE(P2Sweep)
VOSTRIK_PHYSICS_VALUE(P2Color)
VOSTRIK_PHYSICS_VALUE(P2AABB)
VOSTRIK_PHYSICS_VALUE(P2RayCastInput)
VOSTRIK_PHYSICS_VALUE(P2RayCastOutput)
VOSTRIK_PHYSICS_VALUE(P2MassData)
VOSTRIK_PHYSICS_VALUE(P2BodyDef)
VOSTRIK_PHYSICS_VALUE(P2FixtureDef)
VOSTRIK_PHYSICS_VALUE(P2FilterData)
VOSTRIK_PHYSICS_VALUE(P2TimeStep)
VOSTRIK_PHYSICS_VALUE(P2DebugDraw)
VOSTRIK_PHYSICS_VALUE(P2Jacobian)
VOSTRIK_PHYSICS_VALUE(P2JointEdge)
VOSTRIK_PHYSICS_VALUE(P2JointDef)
VOSTRIK_PHYSICS_VALUE(P2DistanceJointDef)
VOSTRIK_PHYSICS_VALUE(P2RevoluteJointDef)
VOSTRIK_PHYSICS_VALUE(P2PrismaticJointDef)
VOSTRIK_PHYSICS_VALUE(P2LineJointDef)
VOSTRIK_PHYSICS_VALUE(P2WeldJointDef)
VOSTRIK_PHYSICS_VALUE(P2FrictionJointDef)
VOSTRIK_PHYSICS_VALUE(P2PulleyJointDef)
VOSTRIK_PHYSICS_VALUE(P2GearJointDef)
VOSTRIK_PHYSICS_VALUE(P2MouseJointDef)
VOSTRIK_PHYSICS_IN_WORLD(P2World)
VOSTRIK_PHYSICS_IN_WORLD(P2Body)
VOSTRIK_PHYSICS_IN_WORLD(P2Fixture)
VOSTRIK_PHYSICS_IN_WORLD(P2Shape)
VOSTRIK_PHYSICS_IN_WORLD(P2CircleShape)
VOSTRIK_PHYSICS_IN_WORLD(P2PolygonShape)
VOSTRIK_PHYSICS_IN_WORLD(P2EdgeShape)
VOSTRIK_PHYSICS_IN_WORLD(P2Joint)
VOSTRIK_PHYSICS_IN_WORLD(P2DistanceJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2RevoluteJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2PrismaticJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2LineJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2WeldJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2FrictionJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2PulleyJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2GearJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2MouseJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2Contact)
VOSTRIK_PHYSICS_VALUE(P2ContactEdge)
VOSTRIK_PHYSICS_IN_WORLD(P2Manifold)
VOSTRIK_PHYSICS_VALUE(P2ManifoldPoint)
VOSTRIK_PHYSICS_VALUE(P2WorldManifold)

#undef VOSTRIK_PHYSICS_VALUE
#undef VOSTRIK_PHYSICS_IN_WORLD
