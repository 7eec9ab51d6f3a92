#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/IntMap.h"

namespace physics {
class P2Body;
class P2DistanceJoint;
class P2Joint;
class P2JointDef;
class P2LineJoint;
class P2RevoluteJoint;
class P2Vec2;
class P2World;
}  // namespace physics

namespace plindex {

class PhysicsBridge;

/// The scene's joints by joint ID and the engine's ways to join two bodies: sticks (distance
/// joints), hinges (revolute joints) and slides (line joints), made on request or from the scene's
/// joint definitions. Points and translations are in scene pixels, angles in radians. The world
/// owns the joints; the table only files them.
class JointTable {
public:
    explicit JointTable(PhysicsBridge& physics);
    JointTable(const JointTable&) = delete;
    JointTable& operator=(const JointTable&) = delete;

    /// Joint ID -> joint (a later joint filed under a taken ID replaces the entry). The table is
    /// the engine's `joints` by name, so it holds the joints' script handles; a table a script
    /// writes there is the one the engine files in from then on. Never null.
    core::Ref<core::IntMap> joints = core::IntMap::make();

    /// Starts a new empty table (scene load and clean-up; the world destroys the joints
    /// themselves). A table a script kept stays as it was.
    void reset() { joints = core::IntMap::make(); }

    /// One more than the largest joint ID filed (joints that have ended aside); 0 when none is.
    /// Refuses when the largest is the last int (a joint a script filed in the table itself).
    int nextJointID() const;
    /// Files the joint under a new ID (`nextJointID`), whatever ID it had (leaving the entries it
    /// had).
    void addJoint(physics::P2Joint* joint);
    /// The joint filed under ID, or null (also for one that has ended).
    physics::P2Joint* getJoint(int ID) const;
    /// Takes the joint out of the world and its own entries out of the table.
    void destroyJoint(physics::P2Joint* joint);
    /// A joint's ID written by name: a joint the table files stays filed under it. Refuses an ID
    /// another entry of the table holds, or above `ActorTables::kHighestID`, changing nothing.
    void renumber(physics::P2Joint& joint, int ID);

    /// A distance joint between the bodies' centres of mass (a static body's anchor is the
    /// middle of its actor's box). jointID -1 files it under a new ID; one above
    /// `ActorTables::kHighestID` is refused before the joint is made.
    physics::P2DistanceJoint* createStickJoint(physics::P2Body* one, physics::P2Body* two, int jointID = -1,
                                               bool collide = false, double damping = 0, double frequency = 0);
    /// A distance joint between (x1, y1) on body one and (x2, y2) on body two, each in pixels in
    /// its body's frame; filed under a new ID.
    physics::P2DistanceJoint* createCustomStickJoint(physics::P2Body* one, double x1, double y1,
                                                     physics::P2Body* two, double x2, double y2);
    /// A revolute joint at `point` (pixels in body one's frame; null: body one's centre of mass)
    /// between body one and body two (null: the world's ground body). Limits in radians, motor
    /// speed in radians per second, both used unchanged.
    physics::P2RevoluteJoint* createHingeJoint(physics::P2Body* one, physics::P2Body* two = nullptr,
                                               const physics::P2Vec2* point = nullptr, int jointID = -1,
                                               bool collide = false, bool limit = false, bool motor = false,
                                               double lower = 0, double upper = 0, double torque = 0,
                                               double speed = 0);
    /// A line joint letting body two (null: the world's ground body) slide along `axis` (a world
    /// direction; null: the x axis) through body one's centre of mass (a static body: the middle
    /// of its actor's box). The caller's axis is normalised in place. Limits and speed in pixels,
    /// force unchanged.
    physics::P2LineJoint* createSlidingJoint(physics::P2Body* one, physics::P2Body* two = nullptr,
                                             physics::P2Vec2* axis = nullptr, int jointID = -1,
                                             bool collide = false, bool limit = false, bool motor = false,
                                             double lower = 0, double upper = 0, double force = 0,
                                             double speed = 0);

    /// Makes the scene's joints from its joint definitions, in their order, by their type:
    /// distance as sticks (at their defaults), revolute as hinges, prismatic and line as slides
    /// (read as line definitions), each filed under the definition's ID between the bodies of its
    /// actors (`bodyOf`: actor ID -> body or null; a hinge's or slide's actor2 of -1 is the
    /// world). A hinge's motor turns against its definition's speed. Other types are skipped; a
    /// definition naming an actor without a body makes no joint and is logged.
    void loadJoints(const std::vector<std::shared_ptr<physics::P2JointDef>>& defs,
                    const std::function<physics::P2Body*(int actorID)>& bodyOf);

    /// Whether the scene has a physics world to make joints in.
    bool hasWorld() const;

private:
    physics::P2World& world() const;
    /// The ID a joint made now is filed under: `jointID`, or a new one for -1; refused before the
    /// joint is made when past the highest.
    int idFor(int jointID) const;
    /// Files the joint under `jointID` (a later joint under a taken ID replaces the entry).
    void file(physics::P2Joint* joint, int jointID);

    PhysicsBridge& physics_;
};

}  // namespace plindex
