#pragma once

namespace physics {

class P2Fixture;
class P2UserData;

/// Decides by collision groups whether two fixtures may collide: -1 collides with nothing,
/// -2 (regions) with everything but 1 (terrain), other pairs as the collision table says.
class P2ContactFilter {
public:
    static constexpr int INHERIT_ID = -1000;
    static constexpr int REGION_ID = -2;
    static constexpr int TERRAIN_ID = 1;
    static constexpr int NONE_ID = -1;

    /// The game's group-by-group table, set by the engine: whether ordinary groups gA (fixture A's)
    /// and gB collide. Without one every pair of ordinary groups collides.
    static bool (*groupsCollide)(int gA, int gB);
    static P2ContactFilter p2_defaultFilter;

    virtual ~P2ContactFilter() = default;
    virtual bool shouldCollide(const P2Fixture* fixtureA, const P2Fixture* fixtureB) const;
    /// True for null user data; otherwise shouldCollide with the user data taken as a fixture.
    virtual bool rayCollide(const P2Fixture* userDataFixture, const P2Fixture* fixture) const;

    /// The fixture's group, its body's when the fixture's is -1000.
    static int groupOf(const P2Fixture* fixture);
};

}  // namespace physics
