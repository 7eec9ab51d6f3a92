#pragma once

#include <cstdint>
#include <memory>

#include "physics/collision/P2AABB.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2FilterData.h"

namespace physics {

class IBroadPhase;
class P2Body;
class P2DynamicTreeNode;
class P2FixtureDef;
class P2MassData;
class P2RayCastInput;
class P2RayCastOutput;
class P2Shape;
class P2Transform;
class P2UserData;
class P2Vec2;

/// Attaches a shape to a body with material and collision properties.
class P2Fixture {
public:
    /// Box last handed to the broad phase.
    P2AABB m_aabb;
    double m_density = 0.0;
    P2Fixture* m_next = nullptr;
    P2Body* m_body = nullptr;
    /// The fixture's own copy of its shape.
    std::unique_ptr<P2Shape> m_shape;
    double m_friction = 0.0;
    double m_restitution = 0.0;
    P2DynamicTreeNode* m_proxy = nullptr;
    P2FilterData m_filter;
    bool m_isSensor = false;
    P2UserData* m_userData = nullptr;
    /// Collision group; -1000 stands for the body's group.
    int groupID = 3;
    /// Box of the shape at m_endTransform, the transform the last synchronize ended at: the
    /// next step's sweep usually starts there, so that box need not be computed again. After
    /// a shape is changed in place, the next sweep starts from the old shape's box, which still
    /// bounds where the fixture was.
    P2AABB m_endBox;
    P2Transform m_endTransform;
    bool m_hasEndBox = false;
    /// Counts the lives of this memory: the world reuses a destroyed fixture's memory for a later
    /// one, and a holder tells the two apart by it. Odd while the memory waits for reuse.
    std::uint64_t m_serial = 0;
    /// The life of m_shape's storage (see newStorageLife): a new one whenever the fixture replaces
    /// or drops its shape.
    std::uint64_t m_shapeLife;

    /// The shape's boxes at the two transforms of the last `synchronize` (shared by every fixture).
    static P2AABB tempAABB1;
    static P2AABB tempAABB2;

    P2Fixture();
    ~P2Fixture();
    P2Fixture(const P2Fixture&) = delete;
    P2Fixture& operator=(const P2Fixture&) = delete;

    int getType() const;
    P2Shape* getShape() const { return m_shape.get(); }
    void setSensor(bool sensor);
    bool isSensor() const { return m_isSensor; }
    void setFilterData(const P2FilterData& filter);
    P2FilterData getFilterData() const { return m_filter; }
    P2Body* getBody() const { return m_body; }
    P2Fixture* getNext() const { return m_next; }
    P2UserData* getUserData() const { return m_userData; }
    void SetUserData(P2UserData* data) { m_userData = data; }
    /// World point test against the shape at the body's transform.
    bool testPoint(const P2Vec2& p) const;
    bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input) const;
    /// Fills massData from the shape and density and returns it.
    P2MassData& getMassData(P2MassData& massData) const;
    /// A new mass record from the shape and density.
    P2MassData getMassData() const;
    void setDensity(double density) { m_density = density; }
    double getDensity() const { return m_density; }
    double getFriction() const { return m_friction; }
    void setFriction(double friction) { m_friction = friction; }
    double getRestitution() const { return m_restitution; }
    void setRestitution(double restitution) { m_restitution = restitution; }
    const P2AABB& getAABB() const { return m_aabb; }

    void create(P2Body* body, const P2Transform& xf, const P2FixtureDef& def);
    void destroy();
    /// Makes the fixture's proxy in `broadPhase`, which must be its world's when it has a body.
    void createProxy(IBroadPhase& broadPhase, const P2Transform& xf);
    /// Destroys the proxy; refuses another broad phase than the proxy's, and a proxy whose
    /// fixture still has contacts (the world destroys those first).
    void destroyProxy(IBroadPhase& broadPhase);
    /// Moves the proxy; refuses another broad phase than the proxy's.
    void synchronize(IBroadPhase& broadPhase, const P2Transform& transform1, const P2Transform& transform2);
    /// What the world does with its own broad phase, where nothing needs checking.
    void releaseProxy(IBroadPhase& broadPhase);
    /// Takes a proxy made for the fixture in `owner` (the world moving its proxies there).
    void takeProxy(P2DynamicTreeNode* proxy, IBroadPhase& owner) {
        m_proxy = proxy;
        m_proxyOwner = &owner;
    }
    /// The broad phase that holds the proxy, null without one.
    const IBroadPhase* proxyOwner() const { return m_proxyOwner; }
    void synchronizeProxy(IBroadPhase& broadPhase, const P2Transform& transform1, const P2Transform& transform2);

private:
    /// The broad phase that made m_proxy.
    IBroadPhase* m_proxyOwner = nullptr;
    void requireProxyOf(const IBroadPhase& broadPhase) const;
};

}  // namespace physics
