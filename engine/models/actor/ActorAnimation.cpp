// The actor's named animations: building them from the sprite, switching (with the fixtures and
// origin of each animation) and the frame accessors.
#include <cmath>
#include <exception>
#include <string>

#include "core/Log.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/actor/Sprite.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "engine/utils/Utils.h"

namespace plindex {

namespace {
/// The 16 x 16 transparent sheet of animations without an image; shared, since an actor's
/// filters work on copies.
const core::Ref<platform::Tilesheet>& placeholderSheet() {
    static const core::Ref<platform::Tilesheet> sheet = [] {
        auto s = std::make_shared<platform::Tilesheet>(std::make_shared<platform::BitmapData>(16, 16, true, 0));
        s->addTile(0, 0, 16, 16);
        return s;
    }();
    return sheet;
}

SheetAnimation* asSheet(const core::Value& v) {
    return dynamic_cast<SheetAnimation*>(v.object().get());
}

/// An animation's origin point, (0, 0) when the map holds no point under its name.
physics::P2Vec2 originOf(const core::Ref<core::StrMap>& origins, const std::string& name) {
    return origins ? core::ConvOf<physics::P2Vec2>::from(origins->get(name)) : physics::P2Vec2();
}
}  // namespace

void Actor::addAnim(int animID, const std::string& animName, std::shared_ptr<platform::BitmapData> imgData,
                    int frameCount, int framesAcross, int framesDown, double originX, double originY,
                    const std::vector<int>& durations, bool looping, const AnimShapes& shapes,
                    const core::Ref<Animation>& source) {
    (void)animID;
    requireFrameCountWithinCap(frameCount);
    if (shapes.values) {
        if (physicsMode == 0) {
            // The definitions themselves: a change made to one later is what the next rebuild of
            // the fixtures reads.
            auto set = core::Array::make();
            shapes.values->table.forEach([&set](int, const core::Value& v) {
                if (!core::ConvOf<physics::P2FixtureDef*>::from(v))
                    throw core::CastError("Cannot cast " + v.toText() + " to a fixture definition");
                set->push(v);
            });
            if (shapeMap) shapeMap->set(animName, core::Value(set));
        } else {
            // Mode 1: the masks, each hit box as a copy of this actor's own; mode 2 ignores them.
            const core::Ref<core::Object> self = shared_from_this();
            std::vector<core::Ref<Mask>> masks;
            if (physicsMode == 1)
                shapes.values->table.forEach([&](int, const core::Value& v) {
                    core::Ref<Mask> m = v.as<Mask>();
                    if (!m && !v.isNull()) throw core::CastError("Cannot cast " + v.toText() + " to a mask");
                    if (auto* h = dynamic_cast<Hitbox*>(m.get())) {
                        core::Ref<Hitbox> copy = h->clone();
                        copy->assignTo(self);
                        m = copy;
                    }
                    masks.push_back(std::move(m));
                });
            if (shapeMap) shapeMap->set(animName, core::Value(Masklist::make(masks, self)));
        }
    }
    core::Ref<SheetAnimation> anim;
    if (!imgData || imgData->width() < 1 || imgData->height() < 1) {
        anim = std::make_shared<SheetAnimation>(placeholderSheet(), std::make_shared<std::vector<int>>(1, 1000000), 16,
                                                16, false, nullptr);
        anim->framesAcross = 1;
    } else {
        framesAcross = std::max(framesAcross, 1);
        framesDown = std::max(framesDown, 1);
        auto sheet = std::make_shared<platform::Tilesheet>(imgData);
        const int w = imgData->width() / framesAcross;
        const int h = imgData->height() / framesDown;
        for (int i = 0; i < frameCount; ++i) sheet->addFrameTile(i, framesAcross, w, h);
        anim = std::make_shared<SheetAnimation>(sheet, std::make_shared<std::vector<int>>(durations), w, h, looping,
                                                source && source->sync ? source : nullptr);
        anim->framesAcross = framesAcross;
    }
    if (animationMap) animationMap->set(animName, core::Value(anim));
    if (originMap) originMap->set(animName, core::box(std::make_shared<physics::P2Vec2>(originX, originY)));
}

void Actor::addAnimation(const std::string& animName, const core::Value& animation) {
    if (animationMap) animationMap->set(animName, animation);
}

core::Ref<Animation> Actor::spriteDefaultAnimation() const {
    if (!sprite || sprite->animations.empty()) return nullptr;
    core::Ref<Animation> anim = sprite->animations.get(sprite->defaultAnimation);
    if (!anim) sprite->animations.forEach([&anim](int, const core::Ref<Animation>& a) {
        if (!anim) anim = a;
    });
    return anim;
}

void Actor::switchToDefaultAnimation() {
    const core::Ref<Animation> anim = spriteDefaultAnimation();
    if (!anim) return;
    switchAnimation(anim->animName);
    defaultAnim = anim->animName;
    setCurrentFrame(0);
}

bool Actor::isAnimationPlaying() {
    return !currAnim || !currAnim->isFinished();
}

int Actor::getCurrentFrame() {
    return currAnim ? currAnim->getCurrentFrame() : 0;
}

void Actor::setCurrentFrame(int frame) {
    if (currAnim) currAnim->setFrame(frame);
}

int Actor::getNumFrames() {
    return currAnim ? currAnim->getNumFrames() : 0;
}

namespace {
/// The fixture definition an entry of a shape set holds, null when it holds none.
physics::P2FixtureDef* definitionOf(const core::Value& v) {
    return core::ConvOf<physics::P2FixtureDef*>::from(v);
}
/// Whether the shape a definition holds by name is gone (the shape of a destroyed fixture).
bool shapeGone(const physics::P2FixtureDef& def) {
    return def.m_heldShape && !static_cast<core::NativeBox*>(static_cast<core::Object*>(def.m_heldShape.get()))->live();
}
/// The definition's shape, null when it has none or it is gone.
const physics::P2Shape* liveShape(const physics::P2FixtureDef& def) {
    return shapeGone(def) ? nullptr : def.shape;
}
}  // namespace

core::Ref<core::Array> Actor::fixtureSet(const std::string& animName) const {
    if (!shapeMap) return nullptr;
    const core::Value v = shapeMap->get(animName);
    return v.array() ? std::static_pointer_cast<core::Array>(v.object()) : nullptr;
}

bool Actor::sameShapes(const std::string& oldName, const std::string& newName) const {
    const core::Ref<core::Array> oldSet = fixtureSet(oldName), newSet = fixtureSet(newName);
    if (!oldSet || !newSet) return false;
    const std::vector<core::Value>& a = oldSet->items;
    const std::vector<core::Value>& b = newSet->items;
    if (a.size() != b.size() || a.size() > 1) return false;
    if (a.empty()) return true;
    const physics::P2FixtureDef* da = definitionOf(a[0]);
    const physics::P2FixtureDef* db = definitionOf(b[0]);
    if (!da || !db || da->isSensor != db->isSensor || da->groupID != db->groupID) return false;
    const physics::P2Shape* sa = liveShape(*da);
    const physics::P2Shape* sb = liveShape(*db);
    if (!sa || !sb) return sa == sb;
    if (sa->getType() != sb->getType()) return false;
    // `!(x == y)` so that any NaN counts as a difference.
    if (auto* pa = dynamic_cast<const physics::P2PolygonShape*>(sa)) {
        auto* pb = static_cast<const physics::P2PolygonShape*>(sb);
        if (pa->getVertexCount() != pb->getVertexCount()) return false;
        for (int i = 0; i < pa->getVertexCount(); ++i) {
            const physics::P2Vec2& va = pa->getVertices()[size_t(i)];
            const physics::P2Vec2& vb = pb->getVertices()[size_t(i)];
            if (!(va.x == vb.x) || !(va.y == vb.y)) return false;
        }
    } else if (auto* ca = dynamic_cast<const physics::P2CircleShape*>(sa)) {
        auto* cb = static_cast<const physics::P2CircleShape*>(sb);
        if (!(ca->m_radius == cb->m_radius) || !(ca->m_p.x == cb->m_p.x) || !(ca->m_p.y == cb->m_p.y)) return false;
    }
    return true;
}

void Actor::switchFixtures(const std::string& animName, double cx, double cy) {
    // The regions touched are remembered, to take the actor in again where the new fixtures still
    // overlap them. Then the touching contacts end, so that the other actors and regions drop
    // them; one whose boxes merely overlap never began, and may carry the key of another pair's.
    std::vector<std::shared_ptr<core::Object>> touchedRegions;
    for (physics::P2ContactEdge* e = body->getContactList(); e; e = e->next) {
        auto* owner = e->other ? dynamic_cast<Actor*>(e->other->getUserData()) : nullptr;
        if (owner && owner->contactKind() == physics::P2ContactActor::Kind::Region && e->contact->isTouching())
            touchedRegions.push_back(owner->shared_from_this());
    }
    endTouchingContacts(*body);
    collisions = core::IntMap::make();
    simpleCollisions = core::IntMap::make();
    contacts.clear();
    regionContacts.clear();
    contactCount = 0;
    collisionsCount = 0;
    // The world ends those contacts again as their fixtures go; a fixture goes all the same when
    // the listener fails on one, and the rebuild goes on.
    while (physics::P2Fixture* f = body->getFixtureList()) {
        try {
            body->DestroyFixture(f);
        } catch (const std::exception& failure) {
            core::log("Actor", 0, std::string("A contact of the body could not end: ") + failure.what());
        }
    }

    const physics::P2Vec2 origin = originOf(originMap, animName);
    const double dx = Engine::toPhysicalUnits(cx), dy = Engine::toPhysicalUnits(cy);
    // The set as it stands now (the contacts' listeners have run); its entries are held while the
    // fixtures are made.
    const core::Ref<core::Array> set = fixtureSet(animName);
    const std::vector<core::Value> entries = set ? set->items : std::vector<core::Value>();
    for (const core::Value& entry : entries) {
        const physics::P2FixtureDef* given = definitionOf(entry);
        if (!given) continue;
        physics::P2FixtureDef def;
        if (bodyDef && bodyDef->friction < Utils::NUMBER_MAX_VALUE) {
            def.friction = bodyDef->friction;
            def.restitution = bodyDef->bounciness;
        }
        def.density = given->density;
        def.isSensor = given->isSensor;
        def.groupID = given->groupID;
        body->origin = physics::P2Vec2(Engine::toPhysicalUnits(-origin.x), Engine::toPhysicalUnits(-origin.y));
        physics::P2PolygonShape polygon;
        physics::P2CircleShape circle;
        const physics::P2Shape* shape = liveShape(*given);
        if (auto* p = dynamic_cast<const physics::P2PolygonShape*>(shape)) {
            std::vector<physics::P2Vec2> moved(p->getVertices().begin(), p->getVertices().begin() + p->getVertexCount());
            for (physics::P2Vec2& v : moved) {
                v.x += dx;
                v.y += dy;
            }
            polygon.setAsArray(moved, double(moved.size()));
            def.shape = &polygon;
        } else if (auto* c = dynamic_cast<const physics::P2CircleShape*>(shape)) {
            circle.m_radius = c->m_radius;
            circle.m_p = physics::P2Vec2(c->m_p.x + dx, c->m_p.y + dy);
            def.shape = &circle;
        } else {
            def.shape = shape;
        }
        if (!def.shape) continue;
        def.userData = this;
        body->createFixture(def);
    }
    if (const physics::P2Fixture* own = body->getFixtureList()) {
        bodyScale = std::make_shared<platform::Point>(1, 1);
        for (const auto& held : touchedRegions) {
            auto& region = static_cast<Actor&>(*held);
            const physics::P2Fixture* theirs = region.body ? region.body->getFixtureList() : nullptr;
            if (theirs && theirs->getAABB().testOverlap(own->getAABB())) region.addActor(this);
        }
    }
    if (md) body->setMassData(*md);
}

bool Actor::requireSwitchable(const std::string& animName) const {
    // The same animation, or a name that holds none: the switch does nothing.
    if (animName == currAnimationName || !animationMap ||
        !animationMap->get(animName).as<platform::DisplayObject>())
        return false;
    // A world that is stepping neither moves the body to the new origin nor destroys a fixture.
    if (body && physicsMode == 0) requireWorldOpen(body->getWorld(), "Actor.switchAnimation");
    // An animation without fixtures of its own keeps the body's present ones: a body without
    // fixtures would fall through everything.
    const bool rebuild =
        body && physicsMode == 0 && fixtureSet(animName) && !sameShapes(currAnimationName, animName);
    if (rebuild) {
        // A definition whose shape went with its fixture builds nothing.
        for (const core::Value& entry : fixtureSet(animName)->items)
            if (const physics::P2FixtureDef* def = definitionOf(entry); def && shapeGone(*def))
                throw core::ScriptError("Actor.switchAnimation: a fixture definition of \"" + animName +
                                        "\" holds a shape that was destroyed with its fixture");
    }
    return rebuild;
}

void Actor::switchAnimation(const std::string& animName) {
    // Refused before anything changes.
    const bool rebuild = requireSwitchable(animName);
    if (animName == currAnimationName) return;
    const core::Value found = animationMap ? animationMap->get(animName) : core::Value();
    auto anim = found.as<platform::DisplayObject>();
    if (!anim) return;

    // Read before anything changes: a point of another kind filed by name is a cast error.
    const physics::P2Vec2 origin = originOf(originMap, animName);

    if (currAnimation && currAnimation->parent() == this) removeChild(currAnimation);
    currAnimationName = animName;
    currAnimation = anim;
    currAnim = dynamic_cast<AbstractAnimation*>(anim.get());
    addChild(anim);
    if (physicsMode == 0) updateTweenProperties();

    double w, h;
    if (auto* sheet = asSheet(found)) {
        w = sheet->frameWidth * sheet->scaleX;
        h = sheet->frameHeight * sheet->scaleY;
    } else {
        w = anim->width();
        h = anim->height();
    }
    const double cx = (w / Engine::SCALE) * 0.5 - origin.x;
    const double cy = (h / Engine::SCALE) * 0.5 - origin.y;
    if (rebuild) switchFixtures(animName, cx, cy);
    if (physicsMode == 1 && shapeMap)
        if (core::Ref<Mask> m = shapeMap->get(animName).as<Mask>()) {
            set_shape(m);
            HITBOX = _mask;
        }

    cacheWidth = w / Engine::SCALE;
    cacheHeight = h / Engine::SCALE;
    if (body) body->size = physics::P2Vec2(Engine::toPhysicalUnits(cacheWidth), Engine::toPhysicalUnits(cacheHeight));
    if (physicsMode == 0) {
        realX = getX(false);
        realY = getY(false);
    }
    setOriginPoint(core::truncToInt(origin.x), core::truncToInt(origin.y));
    updateMatrix = true;
    if (currAnim) currAnim->reset();
}

void Actor::removeAttachedImages() {
    if (attachedImages)
        for (const core::Value& v : attachedImages->items)
            if (auto img = v.as<platform::DisplayObject>(); img && img->parent() == this) removeChild(img);
    attachedImages = core::Array::make();
}

}  // namespace plindex
