// Tweens of opacity, scale, angle and position: the facility writes the holders, and the step
// applies them (`updateTweenProperties`); auto-scaled bodies follow the actor's scale.
#include <algorithm>
#include <cmath>

#include "core/Closure.h"
#include "core/ScriptError.h"
#include "core/Value.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorAngles.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

namespace {

// The returned reference owns nothing: callers attach their completion handler at once and do not
// keep it.
platform::Tween& start(const core::Ref<core::Object>& target, double duration,
                       const std::vector<std::pair<std::string, double>>& to, const core::Value& easing) {
    core::Ref<platform::Tween> t = platform::Tweener::shared().to(target, duration, to);
    t->ease(easing.as<platform::Easing>());
    return *t;
}
}  // namespace

// Writes the actor's own property by name, so it needs neither a holder nor a counter. The name
// must match the one cancelTweens stops.
void Actor::fadeTo(double value, double duration, const core::Value& easing) {
    start(shared_from_this(), duration, {{"alpha", value}}, easing);
}

// Changes the drawn scale alone; updateTweenProperties notices that it differs from bodyScale and
// takes an auto-scaled body along.
void Actor::growTo(double scaleX, double scaleY, double duration, const core::Value& easing) {
    start(shared_from_this(), duration, {{"realScaleX", scaleX}, {"realScaleY", scaleY}}, easing);
}

// Tweens the holder tweenAngle, in degrees, instead of the actor. It is first set to the present
// angle so that the turn starts there, and while activeAngleTweens is above 0
// updateTweenProperties carries the value over.
void Actor::spinTo(double angle, double duration, const core::Value& easing) {
    tweenAngle->angle = realAngle;
    ++activeAngleTweens;
    start(tweenAngle, duration, {{"angle", angle}}, easing)
        .onComplete(core::Value(core::Closure::bind<&Actor::onTweenAngleComplete>(
            std::static_pointer_cast<Actor>(shared_from_this()))));
}

// Relative to the angle at the time of the call: at 30, a spin by 90 goes to 120.
void Actor::spinBy(double angle, double duration, const core::Value& easing) {
    spinTo(realAngle + angle, duration, easing);
}

// Works as spinTo does, with tweenLoc as the holder. It holds coordinates as getX(false) and
// getY(false) give them, the same ones updateTweenProperties compares it with.
void Actor::moveTo(double x, double y, double duration, const core::Value& easing) {
    tweenLoc->x = getX(false);
    tweenLoc->y = getY(false);
    ++activePositionTweens;
    start(tweenLoc, duration, {{"x", x}, {"y", y}}, easing)
        .onComplete(core::Value(core::Closure::bind<&Actor::onTweenPositionComplete>(
            std::static_pointer_cast<Actor>(shared_from_this()))));
}

void Actor::moveBy(double x, double y, double duration, const core::Value& easing) {
    moveTo(getX(false) + x, getY(false) + y, duration, easing);
}

void Actor::onTweenAngleComplete() {
    // Before the count goes down: at 0 the holder is no longer read, and the final value of the
    // tween would be lost.
    updateTweenProperties();
    --activeAngleTweens;
}

void Actor::onTweenPositionComplete() {
    updateTweenProperties();
    --activePositionTweens;
    if (currOffset) resetReal(realX, realY);
}

// Stops both the tweens on the actor and those on its holders. What was applied so far stays;
// nothing jumps to the end values.
void Actor::cancelTweens() {
    platform::Tweener& tweener = platform::Tweener::shared();
    tweener.stop(this, {"alpha", "realScaleX", "realScaleY"});
    if (tweenAngle) tweener.stop(tweenAngle.get());
    if (tweenLoc) tweener.stop(tweenLoc.get());
    // Set to 0 by hand, as otherwise updateTweenProperties would go on writing the stopped holders
    // over the actor's place and angle.
    activePositionTweens = 0;
    activeAngleTweens = 0;
    tweener.forget(this);
    if (tweenAngle) tweener.forget(tweenAngle.get());
    if (tweenLoc) tweener.forget(tweenLoc.get());
}

// Runs at the end of each unpaused internalUpdate and once more when an angle or position tween
// completes. Scale comes first, then place and angle, which are set together when both are being
// tweened.
void Actor::updateTweenProperties() {
    const bool P = activePositionTweens > 0;
    const bool A = activeAngleTweens > 0;
    // A body built without a definition has no scale yet: it is at (1, 1).
    const double appliedX = bodyScale ? bodyScale->x : 1, appliedY = bodyScale ? bodyScale->y : 1;
    // Rescales just when the scale differs from the one the shapes have. A scale of 0 is passed
    // over: it would collapse the shapes, and scaleBody divides by the recorded scale the next
    // time.
    const bool rescale = autoScale && physicsMode == 0 && body && body->getType() != 0 &&
                         (appliedX != realScaleX || appliedY != realScaleY) && realScaleX != 0 && realScaleY != 0;
    // A world that is stepping takes neither the new scale nor the move: refused before either.
    if (physicsMode == 0 && body && (rescale || P || A))
        requireWorldOpen(body->getWorld(), "Actor.updateTweenProperties");
    if (rescale) scaleBody(realScaleX, realScaleY);
    if (P && A) {
        if (physicsMode == 0) {
            realX = tweenLoc->x;
            realY = tweenLoc->y;
            realAngle = tweenAngle->angle;
            if (body) {
                // The body is placed by its middle, tweenLoc by a corner, so half the size
                // (floored) and the offset are added: 33 wide at 100 with no offset gives 16 + 100
                // = 116 before conversion.
                dummy.x = Engine::toPhysicalUnits(std::floor(cacheWidth * 0.5) + realX + currOffset->x);
                dummy.y = Engine::toPhysicalUnits(std::floor(cacheHeight * 0.5) + realY + currOffset->y);
                body->setPositionAndAngle(dummy, realAngle * kRadiansPerDegree);
            }
        } else {
            // Moves by the difference, so solid masks can stop it. The holder runs on meanwhile,
            // and a blocked actor tries the growing remainder again on each step.
            moveActorBy(tweenLoc->x - getX(false), tweenLoc->y - getY(false), &groupsToCollideWith, false);
            setAngle(tweenAngle->angle, false);
        }
        updateMatrix = true;
    } else if (P) {
        if (physicsMode == 0) {
            setX(tweenLoc->x);
            setY(tweenLoc->y);
        } else {
            moveActorBy(tweenLoc->x - getX(false), tweenLoc->y - getY(false), &groupsToCollideWith, false);
            updateMatrix = true;
        }
    } else if (A) {
        setAngle(tweenAngle->angle, false);
    }
}

// sx and sy are the scale to reach, not a factor: shapes go from bodyScale to it, so repeating the
// call with the same values changes nothing beyond rounding. Fixtures are first worked out and
// then written, in two passes.
void Actor::scaleBody(double sx, double sy) {
    if (!body) return;
    requireWorldOpen(body->getWorld(), "Actor.scaleBody");
    const auto finite = [](const physics::P2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    const physics::P2Vec2 c = body->getLocalCenter();
    const double bx = bodyScale ? bodyScale->x : 1, by = bodyScale ? bodyScale->y : 1;
    // Every fixture's new shape is worked out and checked first: one that cannot be made (an
    // outline collapsed to a line, a size that is no number) is refused with the body as it was.
    struct Rescaled {
        physics::P2Shape* shape;
        physics::P2Vec2 centre;
        double radius = 0;
        std::vector<physics::P2Vec2> outline;
    };
    std::vector<Rescaled> rescaled;
    for (physics::P2Fixture* f = body->getFixtureList(); f; f = f->getNext()) {
        physics::P2Shape* shape = f->getShape();
        Rescaled r{shape, {}, 0, {}};
        bool valid = true;
        if (auto* circle = dynamic_cast<physics::P2CircleShape*>(shape)) {
            // Positions stretch away from the body's local centre. Going from scale 1 to 1.5 with
            // that centre at 0, a circle at x 4 moves to 6 and a radius of 2 becomes 3. The radius
            // follows the x scale alone, since a circle cannot become an ellipse.
            r.centre = physics::P2Vec2(c.x + (circle->m_p.x - c.x) * (sx / bx),
                                       c.y + (circle->m_p.y - c.y) * (sy / by));
            r.radius = circle->m_radius * std::fabs(sx / bx);
            valid = finite(r.centre) && std::isfinite(r.radius);
        } else if (auto* polygon = dynamic_cast<physics::P2PolygonShape*>(shape)) {
            // A mirror is needed where the sign changes. From 1 to -2, a corner 3 to the right of
            // the centre goes to 3 / 1 * 2 = 6 and then to -6.
            const bool flipX = (bx < 0) != (sx < 0);
            const bool flipY = (by < 0) != (sy < 0);
            std::vector<physics::P2Vec2> vs(polygon->getVertices().begin(),
                                            polygon->getVertices().begin() + polygon->getVertexCount());
            for (physics::P2Vec2& v : vs) {
                double nx = (v.x - c.x) / std::fabs(bx) * std::fabs(sx);
                double ny = (v.y - c.y) / std::fabs(by) * std::fabs(sy);
                if (flipX) nx = -nx;
                if (flipY) ny = -ny;
                v = physics::P2Vec2(c.x + nx, c.y + ny);
                valid = valid && finite(v);
            }
            // One mirrored axis reverses the winding of the corners, which the polygon shape needs
            // kept; two mirrored axes amount to a half turn and keep it.
            if (flipX != flipY) std::reverse(vs.begin(), vs.end());
            try {
                // Tried on a throwaway shape, so a refusal by the physics code touches no fixture.
                if (valid) physics::P2PolygonShape().setAsArray(vs, double(vs.size()));
            } catch (const physics::P2AssertionError&) {
                valid = false;
            }
            r.outline = std::move(vs);
        } else {
            // Shapes of other kinds are neither scaled nor a reason to refuse.
            continue;
        }
        if (!valid)
            throw core::ScriptError("Actor.scaleBody: " + toString() + " scaled to (" +
                                    core::numberToText(sx) + ", " + core::numberToText(sy) +
                                    ") would leave a shape without area or size");
        rescaled.push_back(std::move(r));
    }
    for (Rescaled& r : rescaled) {
        if (auto* circle = dynamic_cast<physics::P2CircleShape*>(r.shape)) {
            circle->m_p = r.centre;
            circle->m_radius = r.radius;
        } else {
            static_cast<physics::P2PolygonShape&>(*r.shape).setAsArray(r.outline, double(r.outline.size()));
        }
    }
    // Recorded last: after a refusal the old scale still matches the shapes, which both the next
    // rescale and the check in updateTweenProperties depend on.
    if (!bodyScale) bodyScale = std::make_shared<platform::Point>(1, 1);
    bodyScale->x = sx;
    bodyScale->y = sy;
}

}  // namespace plindex
