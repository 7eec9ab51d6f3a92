/*
 * Reduces each of two fixtures to a collision group, its own or its body's, and lets the pair of
 * groups decide; the ray query ends in the same decision.
 */
#include "physics/dynamics/P2ContactFilter.h"

#include <stdexcept>

#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"

namespace physics {

bool (*P2ContactFilter::groupsCollide)(int, int) = nullptr;
P2ContactFilter P2ContactFilter::p2_defaultFilter;

namespace {
int groupOfFixture(const P2Fixture* fixture) {
    // A fixture at -1000 with no body keeps -1000 as its group.
    if (fixture->groupID == P2ContactFilter::INHERIT_ID && fixture->m_body != nullptr) return fixture->m_body->groupID;
    return fixture->groupID;
}
}  // namespace

int P2ContactFilter::groupOf(const P2Fixture* fixture) {
    if (fixture == nullptr) throw std::invalid_argument("an object is required where null was passed");
    return groupOfFixture(fixture);
}

bool P2ContactFilter::shouldCollide(const P2Fixture* fixtureA, const P2Fixture* fixtureB) const {
    const int gA = groupOfFixture(fixtureA);
    const int gB = groupOfFixture(fixtureB);
    // Tested ahead of the region rule, so -2 against -1 gives false; further down, -2 against -2
    // gives true and -2 against 1 gives false.
    if (gA == NONE_ID || gB == NONE_ID) return false;
    if (gA == REGION_ID) return gB != TERRAIN_ID;
    if (gB == REGION_ID) return gA != TERRAIN_ID;
    // Without a table (the physics used on its own) ordinary groups collide.
    return groupsCollide == nullptr || groupsCollide(gA, gB);
}

bool P2ContactFilter::rayCollide(const P2Fixture* userDataFixture, const P2Fixture* fixture) const {
    // Comes before the null check on fixture, so two nulls give true instead of throwing.
    if (userDataFixture == nullptr) return true;
    if (fixture == nullptr) throw std::invalid_argument("an object is required where null was passed");
    return shouldCollide(userDataFixture, fixture);
}

}  // namespace physics
