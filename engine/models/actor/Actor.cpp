/*
 * Builds actors and exposes them to access by name. `create` makes an empty actor and `build`
 * fills it: position and IDs first, then animations, then a physics body or a collision mask, and
 * last the behaviours, whose scripts start later. The rest binds fields and methods to names, with
 * small wrappers where a plain binding would break a rule, such as a contact that must belong to
 * the actor's body or an ID that the engine's tables follow. Actors made by name pass through
 * `actorByName`, which turns a list of values into the same arguments that `create` takes.
 */
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/core/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/MadeByName.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Mask.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/utils/Utils.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/dynamics/P2World.h"
#include "engine/graphics/G.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/tween/Tweener.h"

namespace plindex {

// Sets up only what needs no arguments. Work that needs a shared pointer to the actor waits for
// `build`, because `shared_from_this` cannot be used inside a constructor.
Actor::Actor()
    : tweenAngle(std::make_shared<AngleHolder>()), behaviors(std::make_shared<BehaviorManager>()), _point(Utils::point) {}

// No shared pointer to the actor can be had any more at this point: the last one is already gone,
// so `shared_from_this` would fail.
Actor::~Actor() {
    // A parked actor's body outlives it only when nothing keeps the actor: the body must not
    // point at freed memory. Its contacts are not ended here: whoever is told of it cannot take
    // hold of an actor that is going.
    letGoOfBody(false);
}

// Two steps on purpose: `build` calls `set_shape` and attaches behaviours, and both need the actor
// to be owned by a shared pointer already. An exception from `build` drops the half-built actor
// with that pointer.
core::Ref<Actor> Actor::create(const ActorArgs& args) {
    auto a = std::make_shared<Actor>();
    a->build(args);
    return a;
}

// Registers a function that calls `destroy` on the actor at cleanup, then returns the same actor,
// so the call can wrap `create` directly.
core::Ref<Actor> Actor::madeByName(core::Ref<Actor> a) {
    releaseAtCleanup(a, [](core::Object& o) { static_cast<Actor&>(o).destroy(); });
    return a;
}

// `setAsBox` takes half extents, hence the factor 0.5: a box 32 pixels wide is given as 16 pixels,
// converted to physics units. The box is centred on the body's origin.
std::shared_ptr<physics::P2PolygonShape> Actor::createBox(double width, double height) {
    auto box = std::make_shared<physics::P2PolygonShape>();
    box->setAsBox(Engine::toPhysicalUnits(width * 0.5), Engine::toPhysicalUnits(height * 0.5));
    return box;
}

void Actor::unloadTweensForTarget(core::Object* target) {
    platform::Tweener::shared().forget(target);
}

// Fills a new actor in an order the steps depend on: the physics mode decides the units and the
// kind of shapes, the animations must exist before the default one is chosen, and the behaviours
// get an actor whose shape and position are set. Behaviour values given in the arguments win over
// those of the actor type. Must run on an actor that a shared pointer owns.
void Actor::build(const ActorArgs& args) {
    physicsMode = args.physicsMode;
    // With physics switched off for the whole game, a physics actor becomes a simple-collision
    // one. This is settled first because the steps below read the member and not the argument.
    if (Engine::NO_PHYSICS && physicsMode == 0) physicsMode = 1;

    // Each actor starts with a hit box of its own as its shape. A mask in the arguments replaces
    // it as the shape further down, while `HITBOX` keeps the object made here.
    HITBOX = std::make_shared<Mask>();
    set_shape(HITBOX);

    rotation = 0;
    // A sensor reports contacts without blocking, so it is the opposite of solid.
    solid = !args.isSensor;
    // The position arrives in physics units. Without a body the display position is kept in
    // pixels, so it is scaled here: at a scale of 10, an x of 3.2 becomes 32. In mode 0 the number
    // is taken over as it is.
    if (physicsMode == 1 || physicsMode == 2) {
        x = args.x * Engine::physicsScale;
        y = args.y * Engine::physicsScale;
    } else {
        x = args.x;
        y = args.y;
    }
    colX = realX = args.x;
    colY = realY = args.y;
    autoScale = args.autoScale;
    ignoreGravity = defaultGravity = args.ignoreGravity;
    name = "Unknown";
    ID = args.ID;
    layerID = args.layerID;
    groupID = args.groupID;
    typeID = args.typeID;
    // The game model's own list of the group: a change made through either is seen by both.
    if (Data::instance)
        if (const core::Ref<core::Array> g = GameModel::get()->groupsCollidesWith.get(groupID))
            groupsToCollideWith.assign(core::Value(g));
    sprite = args.sprite;

    // An actor without a sprite skips this block and gets only the default animation added below
    // it.
    if (sprite) {
        // The animations come from the sprite the actor type names, not from the argument.
        if (!args.actorType)
            throw core::ScriptError("Actor: sprite \"" + sprite->name + "\" (ID " + std::to_string(sprite->ID) +
                                    ") was given without an actor type");
        // Null when no game data is loaded or the lookup finds no such sprite. The actor is then
        // still built, but without the sprite's animations and without `type`.
        core::Ref<plindex::Sprite> s = Data::instance ? Data::instance->resource<plindex::Sprite>(args.actorType->spriteID) : nullptr;
        if (s) {
            // `Data::instance` needs no check here, since `s` can only have come from it.
            type = Data::instance->resource<ActorType>(typeID);
            s->animations.forEach([&](int, const core::Ref<Animation>& anim) {
                if (!anim) return;
                AnimShapes shapes;
                // Without a body (modes 1 and 2) the animation brings its simple collision shapes;
                // otherwise it brings the shapes meant for physics fixtures.
                shapes.values = physicsMode == 1 || physicsMode == 2 ? anim->simpleShapes.shared() : anim->physicsShapes;
                addAnim(anim->animID, anim->animName, anim->imgData.as<platform::BitmapData>(), anim->frameCount,
                        anim->framesAcross, anim->framesDown, anim->originX, anim->originY, anim->durations.toVector(),
                        anim->looping, shapes, anim);
            });
        }
    }
    // Added to every actor, after the sprite's own animations: one frame of 1000 ms with no image
    // and no shapes. An actor without a sprite therefore still has an animation entry.
    addAnim(-1, "recyclingDefault", nullptr, 1, 1, 1, 1.0, 1.0, {1000}, true, {}, nullptr);

    // A body definition is turned into a body only in mode 0. In the other modes the branch below
    // takes nothing from it but the bullet flag.
    if (args.bodyDef && physicsMode == 0) {
        // Works on a copy, so writing the group ID does not change the caller's definition, which
        // may serve for several actors.
        physics::P2BodyDef def = *args.bodyDef;
        def.groupID = args.groupID;
        initFromBody(def);
        // Only once the world has taken the body: a refused actor switches no world-wide setting.
        if (def.bullet) physics::P2World::m_continuousPhysics = true;
        // `mass` and `aMass` of the definition become the mass and the rotational inertia. `md` is
        // filled even when there is no body to apply it to.
        md = std::make_shared<physics::P2MassData>();
        md->mass = args.bodyDef->mass;
        md->I = args.bodyDef->aMass;
        // Without a scene's world (an actor made by name before one exists) there is no body.
        if (body) {
            // Half extents of 1 give a box of 2 by 2 physics units as the body's first fixture.
            physics::P2PolygonShape box;
            box.setAsBox(1.0, 1.0);
            body->createFixture2(box, 0.1);
            // Has to follow the fixture, because adding one with a density makes the body work out
            // its mass anew: an area of 4 at density 0.1 would give 0.4. This call puts the
            // definition's values in place of that.
            body->setMassData(*md);
        }
        bodyScale = std::make_shared<platform::Point>(1, 1);
    } else {
        // Keeps the wish for continuous collision as a flag on the actor, since no body is made
        // from the definition on this path.
        if (args.bodyDef) continuousCollision = args.bodyDef->bullet;
        bool isSensor = args.isSensor, canRotate = args.canRotate;
        // A region only detects what enters it, so it becomes a sensor that cannot rotate,
        // whatever the arguments say. The locals are changed and not `args`, which is const.
        if (isRegion) {
            isSensor = true;
            canRotate = false;
        }
        if (isTerrainRegion) canRotate = false;
        // A mask makes the actor terrain in any physics mode that gets here and takes the place of
        // a body: `initBody` is not called for it.
        if (args.mask) {
            set_shape(args.mask);
            isTerrain = true;
        } else if (physicsMode == 0) {
            // Declared outside the test below because `shape.one` is a plain pointer: the box must
            // live until `initBody` has returned.
            std::shared_ptr<physics::P2PolygonShape> box;
            BodyShape shape{args.shape, args.shapes, args.shapeArray};
            // The box of the actor's width and height is used only when no shape was given at all.
            // An array counts as given even when it is empty, so it does not fall back to the box.
            if (!shape.isArray && !shape.one) {
                box = createBox(args.width, args.height);
                shape.one = box.get();
            }
            initBody(args.groupID, isSensor, args.isStationary, args.isKinematic, canRotate, shape);
        }
    }

    // Comes after every `addAnim` call, so that the animations to choose from are all in place.
    switchToDefaultAnimation();

    // The three cases exclude each other: a sprite actor is placed through `setLocation`, a mask
    // gets its size, and a plain physics actor has its body moved.
    if (sprite) {
        // Converts the arguments again and does not use `x` and `y`, whose unit depends on the
        // physics mode by now.
        setLocation(Engine::toPixelUnits(args.x), Engine::toPixelUnits(args.y));
    } else if (args.mask) {
        // A single fully transparent pixel placed at the far corner, for example at (64, 32) for a
        // mask of 64 by 32. It shows nothing, but as a child it stretches the display bounds to
        // the mask's size.
        auto filler = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(1, 1, true, 0));
        filler->x = args.width;
        filler->y = args.height;
        addChild(filler);
        cacheWidth = args.width;
        cacheHeight = args.height;
    } else if (physicsMode == 0 && body) {
        // The body works in physics units, so the arguments go in unconverted. Without a world
        // there is no body and this step is skipped.
        body->setPosition(physics::P2Vec2(args.x, args.y));
    }
    // The behaviours are attached now; their scripts start with `initScripts`.
    Engine::initBehaviors(behaviors, args.behaviorValues ? args.behaviorValues : args.actorType ? args.actorType->behaviorValues : nullptr,
                          core::Value(std::static_pointer_cast<Actor>(shared_from_this())),
                          Engine::engine, false);
}

// Right after `build` an actor with ID 7 reads "[Actor 7,Unknown]". The second form appears only
// when the name has been set to empty text.
std::string Actor::toString() const {
    if (!name.empty()) return "[Actor " + std::to_string(ID) + "," + name + "]";
    return "Unknown Actor " + std::to_string(ID);
}

// Swaps the collision shape and keeps both sides linked: the mask is told its owner and the actor
// holds the mask. Null is allowed and leaves the actor without a shape. Needs an actor owned by a
// shared pointer.
core::Ref<Mask> Actor::set_shape(core::Ref<Mask> mask) {
    if (mask == _mask) return _mask;  // the shape it has: nothing to detach or update
    // The old mask lets go first, while `_mask` still points to it; after the move it could no
    // longer be reached from here.
    if (_mask) _mask->assignTo(nullptr);
    _mask = std::move(mask);
    if (_mask) _mask->assignTo(std::static_pointer_cast<core::Object>(shared_from_this()));
    return _mask;
}

// ---- members by name ----

namespace {

/// An object member written by name: a value of the wrong class stores null, without a word. A
/// member the actor's code always reads through (`required`) refuses null and other classes
/// instead.
template <class F>
void objectField(core::ClassBuilder<Actor>& c, const char* name, core::Ref<F> Actor::*ptr, bool required = false) {
    // Takes the member as a pointer to member, so one template serves object fields of any class.
    // Both accessors capture that pointer and apply it to the actor they are called on.
    c.custom(
        name, [ptr](Actor& a) { return core::ConvOf<core::Ref<F>>::to(a.*ptr); },
        [ptr, required](Actor& a, const core::Value& v) {
            core::Ref<F> obj = core::ConvOf<core::Ref<F>>::from(v);
            // Checked before the assignment, so a refused write leaves the old object in place.
            if (!obj && required) throw std::invalid_argument(core::objectNotNull(v));
            a.*ptr = std::move(obj);
        });
}

}  // namespace

}  // namespace plindex

/// A blend mode by name is its lower-case display name ("add", "hardlight", ...).
template <>
struct core::Conv<platform::BlendMode> {
    // Null gives the normal mode. Any other value is read as text, and a text that names no mode
    // is a cast error, so a misspelt name does not silently draw as normal.
    static platform::BlendMode fromParam(const core::Value& v) {
        platform::BlendMode mode = platform::BlendMode::Normal;
        if (!v.isNull() && !platform::blendModeFromName(v.toText(), mode))
            throw core::CastError("Cannot cast " + v.toText());
        return mode;
    }
};

namespace plindex {

namespace {
/// A contact filed by name must be one of the body's own in the scene's world, as the engine's
/// contact listener files them: the world then ends it, and the actor never holds one gone.
template <void (Actor::*Add)(physics::P2Contact*)>
void addOwnContact(Actor& a, physics::P2Contact* contact) {
    // Tested before the contact is filed, so a refused contact leaves the actor's tables
    // unchanged.
    if (contact && !a.ownsContact(contact))
        throw core::ScriptError("Actor: a contact filed by name is one of the actor's body in the scene's world");
    (a.*Add)(contact);
}

/// A table of the actor's handed out as itself, kept alive by the actor.
core::Value contactTable(Actor& a, ContactTable& table) {
    // The table is a member and not an object of its own. This pointer shares the actor's
    // ownership while pointing at the table, so a script that holds the table keeps the whole
    // actor alive.
    return core::Value(core::Ref<core::Object>(a.shared_from_this(), &table));
}
/// `addAnim` by name takes the frame size too, as its callers pass it; the frame size comes from
/// the image, so it has no effect. The shapes are an integer-keyed map or null.
void addAnimByName(Actor& a, int animID, const std::string& name, core::Ref<platform::BitmapData> imgData,
                   int frameCount, int frameWidth, int frameHeight, int framesAcross, int framesDown, double originX,
                   double originY, const std::vector<int>& durations, bool looping, const core::Value& shapes) {
    (void)frameWidth;
    (void)frameHeight;
    // Stays empty for a null argument, which means an animation without shapes.
    AnimShapes given;
    if (!shapes.isNull()) {
        // The conversion gives null for a value of another class. The error is raised before
        // `addAnim` runs, so a wrong argument adds no half-made animation.
        given.values = shapes.as<core::IntMap>();
        if (!given.values) throw core::CastError("Cannot cast " + shapes.toText());
    }
    // The clock model is the sprite's animation of that ID (used only when it is synchronised).
    const core::Ref<Animation> model = a.sprite ? a.sprite->animations.get(animID) : nullptr;
    // The frame size is left out of this call, and the model may be null, as it is for an actor
    // without a sprite or an ID the sprite does not have.
    a.addAnim(animID, name, std::move(imgData), frameCount, framesAcross, framesDown, originX, originY, durations,
              looping, given, model);
}

/// A body's shape by name: one physics shape, or an array of them (null elements make nothing).
BodyShape bodyShapeOf(const core::Value& v) {
    // `isArray` is set apart from the contents so that an empty array stays different from no
    // shape. The result holds plain pointers and owns nothing: the value it was read from must
    // outlive it.
    BodyShape s;
    if (const core::Array* list = v.array()) {
        s.isArray = true;
        // Keeps the order of the array. A null element is stored as a null pointer and not
        // skipped, so the list has the same length as the array.
        for (const core::Value& e : list->items) s.many.push_back(core::ConvOf<physics::P2Shape*>::fromParam(e));
    } else {
        s.one = core::ConvOf<physics::P2Shape*>::fromParam(v);
    }
    return s;
}
/// `initBody` by name: the shape is one physics shape or an array of them. The values hold the
/// shapes while the body copies them.
void initBodyByName(Actor& a, int groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                    const core::Value& shape) {
    a.initBody(groupID, isSensor, isStationary, isKinematic, canRotate, bodyShapeOf(shape));
}

/// An actor made by name: the constructor's 21 arguments in order (engine, ID, groupID, x, y,
/// layerID, width, height, sprite, behaviorValues, actorType, bodyDef, isSensor, isStationary,
/// isKinematic, canRotate, shape, typeID, autoScale, ignoreGravity, physicsMode), the left-out
/// ones already filled with their defaults.
core::Ref<core::Object> actorByName(std::span<const core::Value> a) {
    // Null is accepted as the engine and means the running one. Anything else must be that very
    // object, since the actor's code works with `Engine::engine` and not with an engine of its
    // own.
    if (!a[0].isNull() && a[0].object() != core::Ref<core::Object>(Engine::engine))
        throw core::ScriptError("Actor: an actor belongs to the running engine");
    ActorArgs args;
    // The index is the place in the argument list, so adding or moving an argument shifts every
    // later index here as well as the defaults in the registration.
    args.ID = a[1].toInt();
    args.groupID = a[2].toInt();
    // Taken in physics units, as `build` expects them, while width and height are in pixels.
    args.x = a[3].toFloat();
    args.y = a[4].toFloat();
    args.layerID = a[5].toInt();
    args.width = a[6].toFloat();
    args.height = a[7].toFloat();
    args.sprite = core::ConvOf<core::Ref<plindex::Sprite>>::fromParam(a[8]);
    args.behaviorValues = core::ConvOf<core::Ref<core::StrMap>>::fromParam(a[9]);
    args.actorType = core::ConvOf<core::Ref<ActorType>>::fromParam(a[10]);
    // A plain pointer into the argument's object. That is enough because `build` copies the
    // definition before it uses it and the argument list lives until this function returns.
    args.bodyDef = core::ConvOf<physics::P2BodyDef*>::fromParam(a[11]);
    args.isSensor = a[12].toBool();
    args.isStationary = a[13].toBool();
    args.isKinematic = a[14].toBool();
    args.canRotate = a[15].toBool();
    // The shape is a collision mask, a physics shape, an array of them, or missing (a number
    // counts as missing).
    const core::Value& shape = a[16];
    if (!shape.isNull() && shape.kind() != core::Kind::Int && shape.kind() != core::Kind::Float) {
        // A mask is tried before the physics shapes because it takes another path in `build`:
        // terrain without a body. If the value is not a mask, `bodyShapeOf` reads it as one shape
        // or an array.
        if (core::Ref<Mask> mask = shape.as<Mask>()) {
            args.mask = std::move(mask);
        } else {
            BodyShape s = bodyShapeOf(shape);
            // All three are handed over, since `build` needs the array flag to tell an empty array
            // from a missing shape.
            args.shape = s.one;
            args.shapes = std::move(s.many);
            args.shapeArray = s.isArray;
        }
    }
    args.typeID = a[17].toInt();
    args.autoScale = a[18].toBool();
    args.ignoreGravity = a[19].toBool();
    args.physicsMode = a[20].toInt();
    // Checks the value as it was passed, before `create` runs, so that an unknown mode stops the
    // call with no actor built.
    requireKnownPhysicsMode(a[20]);
    // The actor is registered for cleanup only after `create` has succeeded; if that throws, there
    // is nothing to register.
    return Actor::madeByName(Actor::create(args));
}
}  // namespace

// The kind of binding tells how a member may be written. A plain field stores the value, a
// followed one passes the write through a function, `objectField` stores null for a wrong class or
// refuses it, and a custom one with a null setter can only be read. When adding a member, choose
// by whether the actor's code reads it without a null check and whether other state has to change
// with it.
VOSTRIK_REGISTER(Actor, "com.plindex.models.Actor", "platform.display.Sprite") {
    // The 18 defaults belong to the last 18 of the 21 arguments, so engine, ID and group ID must
    // always be passed. A call with just those three makes a physics actor at (0, 0) with a box of
    // 32 by 32 pixels, automatic scaling on and gravity in effect.
    c.factory(actorByName, 21,
              {0.0, 0.0, 0, 32.0, 32.0, core::Value(), core::Value(), core::Value(), core::Value(), false, false, false,
               false, core::Value(), 0, true, false, 0})
        // Every actor belongs to the one running engine: writing another one is refused.
        .custom("engine", [](Actor&) { return core::Value(Engine::engine); },
                [](Actor&, const core::Value& v) {
                    // Writing the engine the actor already belongs to is accepted and changes
                    // nothing.
                    if (v.object() != core::Ref<core::Object>(Engine::engine))
                        throw core::ScriptError("Cannot write member engine: an actor belongs to the running engine");
                })
        .field("createTime", &Actor::createTime);
    // The engine's tables by ID, group and type follow these three while an engine runs.
    c.followed("ID", &Actor::ID, [](Actor& a, int n) {
        // With an engine running, the whole write is left to it, since setting the field alone
        // would leave the actor filed under its old ID. Without an engine there are no tables to
        // keep in step.
        if (Engine::engine) Engine::engine->renumber(a, n);
        else a.ID = n;
    });
    c.followed("groupID", &Actor::groupID, [](Actor& a, int n) {
        // Same rule for the group: the engine's tables move the actor from its old group to the
        // new one.
        if (Engine::engine) Engine::engine->actorTables.regroup(a, n);
        else a.groupID = n;
    });
    c.field("layerID", &Actor::layerID);
    c.followed("typeID", &Actor::typeID, [](Actor& a, int n) {
        // Same rule for the type: the actor has to be found under its new type ID after the write.
        if (Engine::engine) Engine::engine->actorTables.retype(a, n);
        else a.typeID = n;
    });
    objectField(c, "type", &Actor::type);
    c.field("groupsToCollideWith", &Actor::groupsToCollideWith)
        .field("recycled", &Actor::recycled)
        .field("paused", &Actor::paused)
        .field("isRegion", &Actor::isRegion)
        .field("isTerrainRegion", &Actor::isTerrainRegion)
        .field("isTerrain", &Actor::isTerrain)
        .field("destroyed", &Actor::destroyed)
        .field("drawActor", &Actor::drawActor)
        .field("isHUD", &Actor::isHUD)
        .field("alwaysSimulate", &Actor::alwaysSimulate)
        .field("isCamera", &Actor::isCamera)
        .field("killLeaveScreen", &Actor::killLeaveScreen)
        // 0 a physics body, 1 simple collision, 2 neither: the engine's code knows no other.
        .fieldIn("physicsMode", &Actor::physicsMode, 0, kMostPhysicsMode)
        .field("autoScale", &Actor::autoScale)
        .field("dead", &Actor::dead)
        .field("dying", &Actor::dying)
        .field("fixedRotation", &Actor::fixedRotation)
        .field("ignoreGravity", &Actor::ignoreGravity)
        .field("defaultGravity", &Actor::defaultGravity)
        .field("collidable", &Actor::collidable)
        .field("solid", &Actor::solid)
        .field("resetOrigin", &Actor::resetOrigin)
        .field("originX", &Actor::originX)
        .field("originY", &Actor::originY)
        .field("realX", &Actor::realX)
        .field("realY", &Actor::realY)
        .field("realAngle", &Actor::realAngle)
        .field("realScaleX", &Actor::realScaleX)
        .field("realScaleY", &Actor::realScaleY)
        .field("lastX", &Actor::lastX)
        .field("lastY", &Actor::lastY)
        .field("lastAngle", &Actor::lastAngle);
    // Marked as required, so that a script cannot put null where the actor reads the last scale.
    objectField(c, "lastScale", &Actor::lastScale, true);
    c.field("colX", &Actor::colX)
        .field("colY", &Actor::colY)
        .field("xSpeed", &Actor::xSpeed)
        .field("ySpeed", &Actor::ySpeed)
        .field("rSpeed", &Actor::rSpeed)
        .field("continuousCollision", &Actor::continuousCollision);
    // Both tween targets must exist: the location and the angle are tweened on these objects, so
    // null is refused.
    objectField(c, "tweenLoc", &Actor::tweenLoc, true);
    objectField(c, "tweenAngle", &Actor::tweenAngle, true);
    c.field("activeAngleTweens", &Actor::activeAngleTweens)
        .field("activePositionTweens", &Actor::activePositionTweens)
        .field("cacheWidth", &Actor::cacheWidth)
        .field("cacheHeight", &Actor::cacheHeight)
        .field("currAnimationName", &Actor::currAnimationName);
    // The clock the engine steps and draws is the written animation's own, held by the field.
    c.custom("currAnimation", [](Actor& a) { return core::Value(a.currAnimation); },
             [](Actor& a, const core::Value& v) {
                 // The two fields must change together. `currAnimation` owns the object, and
                 // `currAnim` is a plain pointer to the same object seen as an animation. It
                 // becomes null for null or for a display object that is no animation, so it never
                 // points at the one just replaced.
                 a.currAnimation = core::ConvOf<core::Ref<platform::DisplayObject>>::from(v);
                 a.currAnim = dynamic_cast<AbstractAnimation*>(a.currAnimation.get());
             });
    objectField(c, "animationMap", &Actor::animationMap);
    objectField(c, "backupAnimationMap", &Actor::backupAnimationMap);
    c.field("animsBackedUp", &Actor::animsBackedUp).field("tint", &Actor::tint);
    objectField(c, "sprite", &Actor::sprite);
    objectField(c, "shapeMap", &Actor::shapeMap);
    objectField(c, "originMap", &Actor::originMap);
    c.field("defaultAnim", &Actor::defaultAnim);
    // The drawing step reads these three every frame: each keeps an object.
    c.field("currOrigin", &Actor::currOrigin);
    // Required, like `drawMatrix` below, because drawing uses it without asking whether it is
    // there.
    objectField(c, "currOffset", &Actor::currOffset, true);
    // The display transform: null until the first drawing transform, or what a script put there.
    c.fieldOrNull("transformObj", &Actor::transformObj);
    c.field("transformPoint", &Actor::transformPoint);
    c.field("transformMatrix", &Actor::transformMatrix);
    c.field("updateMatrix", &Actor::updateMatrix);
    objectField(c, "drawMatrix", &Actor::drawMatrix, true);
    objectField(c, "label", &Actor::label);
    // Any value that is not an array is stored as null.
    c.custom("attachedImages", [](Actor& a) { return core::Value(a.attachedImages); },
             [](Actor& a, const core::Value& v) { a.attachedImages = std::dynamic_pointer_cast<core::Array>(v.object()); })
        .field("smoothMove", &Actor::smoothMove)
        .field("firstMove", &Actor::firstMove)
        .field("snapOnSet", &Actor::snapOnSet)
        .field("drawX", &Actor::drawX)
        .field("drawY", &Actor::drawY)
        .field("moveMultiplier", &Actor::moveMultiplier)
        .field("moveXDistance", &Actor::moveXDistance)
        .field("moveYDistance", &Actor::moveYDistance)
        .field("minMove", &Actor::minMove)
        .field("maxMove", &Actor::maxMove);
    // The actor's behaviours: a manager replaced by name is ended, as the actor's end ends it
    // (its scripts and their behaviours hold each other until then).
    c.custom(
        "behaviors", [](Actor& a) { return core::Value(a.behaviors); },
        [](Actor& a, const core::Value& v) {
            // Null and values of another class are refused before anything is changed, so a failed
            // write leaves the old manager running.
            auto manager = v.as<BehaviorManager>();
            if (!manager) throw std::invalid_argument(core::objectNotNull(v));
            // Without this return, writing back the manager the actor already has would destroy it
            // and then keep it in use.
            if (manager == a.behaviors) return;
            if (a.behaviors) a.behaviors->destroy();
            a.behaviors = std::move(manager);
        });
    objectField(c, "registry", &Actor::registry);
    objectField(c, "allListeners", &Actor::allListeners, true);
    objectField(c, "allListenerReferences", &Actor::allListenerReferences, true);
    objectField(c, "whenCreatedListeners", &Actor::whenCreatedListeners);
    objectField(c, "whenUpdatedListeners", &Actor::whenUpdatedListeners);
    objectField(c, "whenDrawingListeners", &Actor::whenDrawingListeners);
    objectField(c, "whenKilledListeners", &Actor::whenKilledListeners);
    objectField(c, "mouseOverListeners", &Actor::mouseOverListeners);
    objectField(c, "positionListeners", &Actor::positionListeners);
    objectField(c, "collisionListeners", &Actor::collisionListeners);
    c.field("positionListenerCount", &Actor::positionListenerCount)
        .field("collisionListenerCount", &Actor::collisionListenerCount)
        .field("mouseState", &Actor::mouseState)
        .field("lastScreenState", &Actor::lastScreenState)
        .field("lastSceneState", &Actor::lastSceneState)
        .field("isOnScreenCache", &Actor::isOnScreenCache);
    // The body can be read but not replaced by name, since it is bound to the physics world that
    // made it. `bodyDef` and `md` beside it are ordinary fields.
    c.custom("body", [](Actor& a) { return core::ConvOf<physics::P2Body*>::to(a.body); }, nullptr)
        .field("bodyDef", &Actor::bodyDef)
        .field("md", &Actor::md);
    objectField(c, "bodyScale", &Actor::bodyScale);
    // The two contact tables are handed out live but cannot be replaced. Contacts enter through
    // `addContact` and `addRegionContact`, which check that they are the actor's own.
    c.field("handlesCollisions", &Actor::handlesCollisions)
        .custom("contacts", [](Actor& a) { return contactTable(a, a.contacts); }, nullptr)
        .custom("regionContacts", [](Actor& a) { return contactTable(a, a.regionContacts); }, nullptr);
    objectField(c, "collisions", &Actor::collisions);
    c.field("dummy", &Actor::dummy)
        .field("zero", &Actor::zero)
        .field("contactCount", &Actor::contactCount)
        .field("collisionsCount", &Actor::collisionsCount);
    // A property without storage, answered in property access only: a plain access is the
    // display sprite's, and runs no accessor.
    c.property(
        "shape", [](Actor& a) { return core::ConvOf<core::Ref<Mask>>::to(a.get_shape()); },
        [](Actor& a, const core::Value& v) { a.set_shape(core::ConvOf<core::Ref<Mask>>::from(v)); });
    // Writing `HITBOX` or `_mask` by name only stores the reference. To change the shape and have
    // the mask told of its owner, write `shape` or call `set_shape`.
    objectField(c, "HITBOX", &Actor::HITBOX);
    objectField(c, "_mask", &Actor::_mask);
    objectField(c, "colMask", &Actor::colMask);
    c.field("_x", &Actor::_x).field("_y", &Actor::_y).field("_moveX", &Actor::_moveX).field("_moveY", &Actor::_moveY);
    objectField(c, "simpleCollisions", &Actor::simpleCollisions);
    // The simple collision reads it throughout: it is always a list.
    objectField(c, "collidedList", &Actor::collidedList, true);
    c.field("listChecked", &Actor::listChecked);
    // Required: the collision code works with this point as it finds it, so it cannot be null.
    objectField(c, "_point", &Actor::_point, true);

    // Values in braces are the defaults of the last parameters. `addAnim` takes 13 arguments and
    // lists 10 defaults, so only the ID, the name and the image must be passed, and the frame
    // count is then 1. `methodOf` binds a free function whose first parameter is the actor; it
    // serves where the call by name differs from the method, as for the shapes of `initBody`.
    // Adding a contact goes through the ownership check, while removing one calls the actor
    // directly.
    c.method<&Actor::destroy>("destroy")
        .method<&Actor::resetListeners>("resetListeners")
        .methodOf<&addAnimByName>("addAnim", {1, 0, 0, 1, 1, 0.0, 0.0, core::Value(), true, core::Value()})
        .method<&Actor::initScripts>("initScripts")
        .method<&Actor::initFromBody>("initFromBody")
        .methodOf<&initBodyByName>("initBody")
        .method<&Actor::addAnimation>("addAnimation")
        .method<&Actor::getAnimation>("getAnimation")
        .method<&Actor::setAnimation>("setAnimation")
        .method<&Actor::switchToDefaultAnimation>("switchToDefaultAnimation")
        .method<&Actor::isAnimationPlaying>("isAnimationPlaying")
        .method<&Actor::getCurrentFrame>("getCurrentFrame")
        .method<&Actor::setCurrentFrame>("setCurrentFrame")
        .method<&Actor::getNumFrames>("getNumFrames")
        .method<&Actor::switchAnimation>("switchAnimation")
        .method<&Actor::removeAttachedImages>("removeAttachedImages")
        .method<&Actor::update>("update")
        .method<&Actor::innerUpdate>("innerUpdate")
        .method<&Actor::internalUpdate>("internalUpdate")
        .method<&Actor::updateDrawingMatrix>("updateDrawingMatrix")
        .method<&Actor::updateTweenProperties>("updateTweenProperties")
        .method<&Actor::scaleBody>("scaleBody")
        .method<&Actor::checkScreenState>("checkScreenState")
        .method<&Actor::handleCollisions>("handleCollisions")
        .methodOf<&addOwnContact<&Actor::addContact>>("addContact")
        .method<&Actor::removeContact>("removeContact")
        .methodOf<&addOwnContact<&Actor::addRegionContact>>("addRegionContact")
        .method<&Actor::removeRegionContact>("removeRegionContact")
        .method<&Actor::getID>("getID")
        .method<&Actor::getName>("getName")
        .method<&Actor::getGroupID>("getGroupID")
        .method<&Actor::getLayerID>("getLayerID")
        .method<&Actor::getLayerName>("getLayerName")
        .method<&Actor::getLayerOrder>("getLayerOrder")
        .method<&Actor::getType>("getType")
        .method<&Actor::isPausable>("isPausable")
        .method<&Actor::isPaused>("isPaused")
        .method<&Actor::pause>("pause")
        .method<&Actor::unpause>("unpause")
        .method<&Actor::getGroup>("getGroup")
        .method<&Actor::getIsRegion>("getIsRegion")
        .method<&Actor::getIsTerrainRegion>("getIsTerrainRegion")
        .method<&Actor::moveToLayer>("moveToLayer")
        .method<&Actor::bringToFront>("bringToFront")
        .method<&Actor::bringForward>("bringForward")
        .method<&Actor::sendToBack>("sendToBack")
        .method<&Actor::sendBackward>("sendBackward")
        .method<&Actor::moveToBottom>("moveToBottom")
        .method<&Actor::moveToTop>("moveToTop")
        .method<&Actor::moveDown>("moveDown")
        .method<&Actor::moveUp>("moveUp")
        .method<&Actor::getZIndex>("getZIndex")
        .method<&Actor::setZIndex>("setZIndex")
        .method<&Actor::enableSmoothMotion>("enableSmoothMotion")
        .method<&Actor::getX>("getX", {true})
        .method<&Actor::getY>("getY", {true})
        .method<&Actor::getXCenter>("getXCenter")
        .method<&Actor::getYCenter>("getYCenter")
        .method<&Actor::getScreenX>("getScreenX")
        .method<&Actor::getScreenY>("getScreenY")
        .method<&Actor::setX>("setX")
        .method<&Actor::setY>("setY")
        .method<&Actor::follow>("follow")
        .method<&Actor::followWithOffset>("followWithOffset")
        .method<&Actor::setOriginPoint>("setOriginPoint")
        .method<&Actor::getXVelocity>("getXVelocity")
        .method<&Actor::getYVelocity>("getYVelocity")
        .method<&Actor::setXVelocity>("setXVelocity")
        .method<&Actor::setYVelocity>("setYVelocity")
        .method<&Actor::setVelocity>("setVelocity")
        .method<&Actor::accelerateX>("accelerateX")
        .method<&Actor::accelerateY>("accelerateY")
        .method<&Actor::accelerate>("accelerate")
        .method<&Actor::getAngle>("getAngle")
        .method<&Actor::getAngleInDegrees>("getAngleInDegrees")
        .method<&Actor::setAngle>("setAngle", {true})
        .method<&Actor::rotate>("rotate", {true})
        .method<&Actor::getAngularVelocity>("getAngularVelocity")
        .method<&Actor::setAngularVelocity>("setAngularVelocity")
        .method<&Actor::changeAngularVelocity>("changeAngularVelocity")
        .method<&Actor::push>("push")
        .method<&Actor::pushInDirection>("pushInDirection")
        .method<&Actor::applyImpulse>("applyImpulse")
        .method<&Actor::applyImpulseInDirection>("applyImpulseInDirection")
        .method<&Actor::applyTorque>("applyTorque")
        .method<&Actor::getWidth>("getWidth")
        .method<&Actor::getHeight>("getHeight")
        .method<&Actor::getPhysicsWidth>("getPhysicsWidth")
        .method<&Actor::getPhysicsHeight>("getPhysicsHeight")
        .method<&Actor::getBody>("getBody")
        .method<&Actor::enableRotation>("enableRotation")
        .method<&Actor::disableRotation>("disableRotation")
        .method<&Actor::setIgnoreGravity>("setIgnoreGravity")
        .method<&Actor::ignoresGravity>("ignoresGravity")
        .method<&Actor::getFriction>("getFriction")
        .method<&Actor::getBounciness>("getBounciness")
        .method<&Actor::getMass>("getMass")
        .method<&Actor::getAngularMass>("getAngularMass")
        .method<&Actor::getLinearDamping>("getLinearDamping")
        .method<&Actor::getAngularDamping>("getAngularDamping")
        .method<&Actor::setFriction>("setFriction")
        .method<&Actor::setBounciness>("setBounciness")
        .method<&Actor::setMass>("setMass")
        .method<&Actor::setAngularMass>("setAngularMass")
        .method<&Actor::setLinearDamping>("setLinearDamping")
        .method<&Actor::setAngularDamping>("setAngularDamping")
        .method<&Actor::isMouseOver>("isMouseOver")
        .method<&Actor::isMouseHover>("isMouseHover")
        .method<&Actor::isMouseDown>("isMouseDown")
        .method<&Actor::isMousePressed>("isMousePressed")
        .method<&Actor::isMouseReleased>("isMouseReleased")
        .method<&Actor::cancelTweens>("cancelTweens")
        .method<&Actor::fadeTo>("fadeTo", {1.0, core::Value()})
        .method<&Actor::growTo>("growTo", {1.0, 1.0, 1.0, core::Value()})
        .method<&Actor::spinTo>("spinTo", {1.0, core::Value()})
        .method<&Actor::moveTo>("moveTo", {1.0, core::Value()})
        .method<&Actor::spinBy>("spinBy", {1.0, core::Value()})
        .method<&Actor::moveBy>("moveBy", {1.0, core::Value()})
        .method<&Actor::onTweenAngleComplete>("onTweenAngleComplete")
        .method<&Actor::onTweenPositionComplete>("onTweenPositionComplete")
        .method<&Actor::drawImage>("drawImage")
        .method<&Actor::getCurrentImage>("getCurrentImage")
        .method<&Actor::enableActorDrawing>("enableActorDrawing")
        .method<&Actor::disableActorDrawing>("disableActorDrawing")
        .method<&Actor::drawsImage>("drawsImage")
        .method<&Actor::setFilter>("setFilter")
        .method<&Actor::clearFilters>("clearFilters")
        .method<&Actor::setBlendMode>("setBlendMode")
        .method<&Actor::resetBlendMode>("resetBlendMode")
        .method<&Actor::addBehavior>("addBehavior")
        .method<&Actor::hasBehavior>("hasBehavior")
        .method<&Actor::enableBehavior>("enableBehavior")
        .method<&Actor::disableBehavior>("disableBehavior")
        .method<&Actor::isBehaviorEnabled>("isBehaviorEnabled")
        .method<&Actor::enableAllBehaviors>("enableAllBehaviors")
        .method<&Actor::getValue>("getValue")
        .method<&Actor::setValue>("setValue")
        .method<&Actor::shout>("shout")
        .method<&Actor::say>("say")
        .method<&Actor::setActorValue>("setActorValue")
        .method<&Actor::getActorValue>("getActorValue")
        .method<&Actor::hasActorValue>("hasActorValue")
        .method<&Actor::registerListener>("registerListener")
        .method<&Actor::removeAllListeners>("removeAllListeners")
        .method<&Actor::anchorToScreen>("anchorToScreen")
        .method<&Actor::unanchorFromScreen>("unanchorFromScreen")
        .method<&Actor::isAnchoredToScreen>("isAnchoredToScreen")
        .method<&Actor::makeAlwaysSimulate>("makeAlwaysSimulate", {true})
        .method<&Actor::makeSometimesSimulate>("makeSometimesSimulate", {true})
        .method<&Actor::alwaysSimulates>("alwaysSimulates")
        .method<&Actor::die>("die")
        .method<&Actor::isDying>("isDying")
        .method<&Actor::isAlive>("isAlive")
        .method<&Actor::isOnScreen>("isOnScreen")
        .method<&Actor::isInScene>("isInScene")
        .method<&Actor::getLastCollidedActor>("getLastCollidedActor")
        .method<&Actor::killSelfAfterLeavingScreen>("killSelfAfterLeavingScreen")
        .method<&Actor::addVertex>("addVertex")
        .method<&Actor::addPolygonalShape>("addPolygonalShape")
        .method<&Actor::getLastCreatedFixture>("getLastCreatedFixture")
        .method<&Actor::setLocation>("setLocation")
        .method<&Actor::get_shape>("get_shape")
        .method<&Actor::set_shape>("set_shape")
        .method<&Actor::resetReal>("resetReal")
        .method<&Actor::addRectangularShape>("addRectangularShape")
        .method<&Actor::addCircularShape>("addCircularShape")
        .method<&Actor::collide>("collide")
        .method<&Actor::collideTypes>("collideTypes")
        .method<&Actor::collideWith>("collideWith")
        .method<&Actor::collideInto>("collideInto")
        .method<&Actor::clearCollisionInfoList>("clearCollisionInfoList")
        .method<&Actor::clearCollidedList>("clearCollidedList")
        .method<&Actor::addCollision>("addCollision")
        .method<&Actor::alreadyCollided>("alreadyCollided")
        .method<&Actor::adjustByWidth>("adjustByWidth")
        .method<&Actor::adjustByHeight>("adjustByHeight")
        .method<&Actor::getAllCollisionInfo>("getAllCollisionInfo")
        .method<&Actor::moveActorBy>("moveActorBy", {core::Value(), false})
        .method<&Actor::moveActorTo>("moveActorTo", {core::Value(), false})
        .method<&Actor::moveActorTowards>("moveActorTowards", {core::Value(), false})
        .method<&Actor::moveCollideX>("moveCollideX")
        .method<&Actor::moveCollideY>("moveCollideY")
        .method<&Actor::fillCollisionInfo>("fillCollisionInfo")
        .method<&Actor::handleCollisionsSimple>("handleCollisionsSimple")
        .method<&Actor::toString>("toString")
        .constant("GROUP_OFFSET", Actor::GROUP_OFFSET)
        .staticField("lastCollided", &Actor::lastCollided)
        .staticCustom("manifold", [] { return core::box(Actor::manifold()); }, nullptr)
        .staticMethod<&Actor::createBox>("createBox")
        .staticMethod<&Actor::scaleShape>("scaleShape")
        .staticMethod<&Actor::unloadTweensForTarget>("unloadTweensForTarget");
}

// An object around a single number, which lets a tween animate an actor's angle as a named
// property, just as it animates the volume of a sound transform.
VOSTRIK_REGISTER(AngleHolder, "com.plindex.models.actor.AngleHolder", "") {
    c.constructor<>().field("angle", &AngleHolder::angle);
}

}  // namespace plindex
