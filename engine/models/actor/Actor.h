#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Array.h"
#include "core/Class.h"
#include "core/IntMap.h"
#include "core/Shared.h"
#include "core/StrMap.h"
#include "engine/models/actor/Animation.h"
#include "physics/dynamics/P2ContactActor.h"
#include "physics/common/math/P2Vec2.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"

namespace physics {
class P2Body;
class P2BodyDef;
class P2Contact;
class P2Fixture;
class P2MassData;
class P2PolygonShape;
class P2Shape;
class P2World;
class P2WorldManifold;
}  // namespace physics

namespace platform {
class BitmapData;
class DisplayObject;
}  // namespace platform

namespace plindex {

class AbstractAnimation;
class ActorType;
class AngleHolder;
class BehaviorManager;
class Collision;
class Engine;
class G;
class Group;
class Mask;
class Sprite;

/// An actor's contacts by contact key. Read by name it is this same table (an opaque object).
class ContactTable final : public core::Object, public core::IntTable<physics::P2Contact*> {};

/// What an actor is built from; the defaults are those of an actor made without them.
struct ActorArgs {
    int ID = -1;
    int groupID = 0;
    /// Physics units (scene pixels divided by `Engine::physicsScale`).
    double x = 0, y = 0;
    int layerID = 0;
    /// Pixels: the default box body, a mask actor's size.
    double width = 32, height = 32;
    core::Ref<plindex::Sprite> sprite;
    /// Behaviour ID text to behaviour instance; the actor type's when null.
    core::Ref<core::StrMap> behaviorValues;
    core::Ref<ActorType> actorType;
    /// A ready body definition (mode 0); null builds the body from the four options and `shape`.
    const physics::P2BodyDef* bodyDef = nullptr;
    bool isSensor = false, isStationary = false, isKinematic = false, canRotate = false;
    /// A physics shape for the body, or a `Mask` (the actor then gets no body and a fixed size).
    const physics::P2Shape* shape = nullptr;
    /// With `shapeArray`, the body's shapes instead of `shape`: one terrain fixture each.
    std::vector<const physics::P2Shape*> shapes;
    bool shapeArray = false;
    core::Ref<Mask> mask;
    int typeID = 0;
    bool autoScale = true;
    bool ignoreGravity = false;
    /// 0 physics body, 1 the engine's simple collision, 2 neither.
    int physicsMode = 0;
};

/// The shape argument of `Actor::initBody`: one shape (null: none), or with `isArray` a list.
struct BodyShape {
    const physics::P2Shape* one = nullptr;
    std::vector<const physics::P2Shape*> many;
    bool isArray = false;
};

/// The shape map `Actor::addAnim` is given (none when null), read by the actor's physics mode:
/// fixture definitions in mode 0 (an animation's physics shapes), masks in mode 1 (its simple
/// shapes), anything in mode 2.
struct AnimShapes {
    core::Ref<core::IntMap> values;
};

/// A game object of the scene, drawn as a display sprite: position, motion in one of three
/// physics modes, named animations, tweens, filters, behaviours, values and its own listener
/// lists. Its end of life in a scene (removal, recycling, scene end) is the engine's actor
/// tables' (`ActorTables::retire`). Positions are scene pixels unless a name says otherwise;
/// `realAngle` is in degrees, times in ms.
class Actor : public platform::Sprite, public physics::P2ContactActor {
    VOSTRIK_CLASS(Actor)
    /// A bare actor (no type, sprite, animation or body): call `build` to make a real one.
    Actor();
    ~Actor() override;
    /// Makes an actor and builds it.
    static core::Ref<Actor> create(const ActorArgs& args);
    /// An actor a script made by name, handed back as made: the engine ends it at its clean-up
    /// with its own, whether it joined them or not (its scripts and collisions would keep it).
    static core::Ref<Actor> madeByName(core::Ref<Actor> a);
    /// The construction proper; runs once on a fresh actor (subclasses build through it).
    virtual void build(const ActorArgs& args);

    static constexpr int GROUP_OFFSET = 1000000;
    /// A group's listener key, `group + GROUP_OFFSET`, wrapping at the int range as script ints do
    /// (a group ID is a field scripts may write anything into).
    static constexpr int groupKey(int group) {
        return static_cast<int>(static_cast<unsigned>(group) + static_cast<unsigned>(GROUP_OFFSET));
    }
    /// The other actor of the last simple collision.
    static inline core::Ref<Actor> lastCollided;
    /// The contact code's scratch world manifold, shared by every actor (and read by name).
    static const std::shared_ptr<physics::P2WorldManifold>& manifold();
    /// Puts the actor statics back to how the program starts.
    static void resetStatics() { lastCollided = nullptr; }
    /// A new box shape of half-extents width / 2 and height / 2 (pixels in, physics units out).
    static std::shared_ptr<physics::P2PolygonShape> createBox(double width, double height);
    /// Forgets the tweening facility's records for `target`.
    static void unloadTweensForTarget(core::Object* target);

    // ---- identity ----
    double createTime = 0;  ///< timer (ms) when reused from a pool; 0 if never
    int ID = -1;
    int groupID = 0;
    int layerID = 0;
    int typeID = 0;
    core::Ref<ActorType> type;
    core::ArrayOf<int> groupsToCollideWith;

    // ---- life cycle and flags ----
    bool recycled = false;
    bool paused = false;
    bool isRegion = false;
    bool isTerrainRegion = false;
    bool isTerrain = false;
    bool destroyed = false;
    bool drawActor = true;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool isCamera = false;
    bool killLeaveScreen = false;
    /// 0 physics body, 1 simple collision masks, 2 neither.
    int physicsMode = 0;
    bool autoScale = true;
    bool dead = false;
    bool dying = false;
    bool fixedRotation = false;
    bool ignoreGravity = false;
    bool defaultGravity = false;
    bool collidable = true;
    bool solid = true;
    bool resetOrigin = true;

    // ---- position and motion ----
    double originX = 0, originY = 0;  ///< origin's offset from the frame centre
    double realX = 0, realY = 0;      ///< the origin point (mode 0: read from the body each step)
    double realAngle = 0;             ///< degrees
    double realScaleX = 1, realScaleY = 1;
    double lastX = -1000, lastY = -1000, lastAngle = 0;
    core::Ref<platform::Point> lastScale = std::make_shared<platform::Point>(1, 1);
    double colX = 0, colY = 0;  ///< left and top edge
    /// Modes 1 and 2: physics units per second (10 pixels per unit); `rSpeed` degrees per second.
    double xSpeed = 0, ySpeed = 0, rSpeed = 0;
    bool continuousCollision = false;
    core::Ref<platform::Point> tweenLoc = std::make_shared<platform::Point>();
    core::Ref<AngleHolder> tweenAngle;
    int activeAngleTweens = 0;
    int activePositionTweens = 0;
    double cacheWidth = 0, cacheHeight = 0;  ///< current frame's size

    // ---- animation and drawing ----
    /// The current animation, a display child; `currAnim` is the same object's clock.
    core::Ref<platform::DisplayObject> currAnimation;
    AbstractAnimation* currAnim = nullptr;
    std::string currAnimationName;
    core::Ref<core::StrMap> animationMap = core::StrMap::make();
    core::Ref<core::StrMap> backupAnimationMap;
    bool animsBackedUp = false;
    bool tint = false;
    core::Ref<plindex::Sprite> sprite;
    /// Animation name to its shapes: an array of `P2FixtureDef`s in mode 0 (the animation's own
    /// definitions), its mask list in modes 1 and 2; animations added without shapes have none.
    /// Scripts read and change this map itself; an entry of another kind counts as none.
    core::Ref<core::StrMap> shapeMap = core::StrMap::make();
    /// Animation name to its origin point, a `P2Vec2` (pixels from the frame's top-left corner).
    /// Each point is an object of its own: one a script keeps outlives the map and the actor.
    /// Scripts read and change this map itself; an entry of another kind, or none, is (0, 0).
    core::Ref<core::StrMap> originMap = core::StrMap::make();
    std::string defaultAnim;
    core::Ref<platform::Point> currOrigin = std::make_shared<platform::Point>();
    core::Ref<platform::Point> currOffset = std::make_shared<platform::Point>();
    /// The display transform the drawing matrix is written to: null until the first refresh of
    /// the drawing transform, which takes `transformMatrix` for it; a matrix a script puts here
    /// gets a copy at each refresh.
    core::Ref<platform::Matrix> transformObj;
    core::Ref<platform::Point> transformPoint = std::make_shared<platform::Point>();
    core::Ref<platform::Matrix> transformMatrix = std::make_shared<platform::Matrix>();
    bool updateMatrix = true;
    core::Ref<platform::Matrix> drawMatrix = std::make_shared<platform::Matrix>();
    core::Ref<platform::DisplayObject> label;
    core::Ref<core::Array> attachedImages = core::Array::make();
    bool smoothMove = false;
    bool firstMove = false;
    bool snapOnSet = false;
    double drawX = 0, drawY = 0;
    double moveMultiplier = 0.33;
    double moveXDistance = 0, moveYDistance = 0;
    double minMove = 3.0, maxMove = 99999.0;

    // ---- behaviours, values, listeners ----
    core::Ref<BehaviorManager> behaviors;
    core::Ref<core::StrMap> registry = core::StrMap::make();
    /// Closures that scripts of this actor placed in listener lists, filed by the index of their
    /// list in `allListenerReferences` (see `registerListener`).
    core::Ref<core::IntMap> allListeners = core::IntMap::make();
    core::Ref<core::Array> allListenerReferences = core::Array::make();
    core::Ref<core::Array> whenCreatedListeners = core::Array::make();
    core::Ref<core::Array> whenUpdatedListeners = core::Array::make();
    core::Ref<core::Array> whenDrawingListeners = core::Array::make();
    core::Ref<core::Array> whenKilledListeners = core::Array::make();
    core::Ref<core::Array> mouseOverListeners = core::Array::make();
    core::Ref<core::Array> positionListeners = core::Array::make();
    core::Ref<core::Array> collisionListeners = core::Array::make();
    /// Position and collision listeners added by scripts: the step computes those events only
    /// while someone listens.
    int positionListenerCount = 0;
    int collisionListenerCount = 0;
    /// 0 away, 1 entered, 2 over, 3 pressed, 4 held, 5 released, -1 left.
    int mouseState = 0;
    bool lastScreenState = false;
    bool lastSceneState = false;
    bool isOnScreenCache = false;

    // ---- physics (mode 0) ----
    physics::P2Body* body = nullptr;  ///< owned by the physics world
    /// The world that owns `body`, kept while the actor points into it: a body that leaves the
    /// world's lists without the actor knowing (destroyed by name, its user data replaced) must not
    /// go with the world while the actor still reads it.
    std::shared_ptr<physics::P2World> bodyWorld;
    std::shared_ptr<physics::P2BodyDef> bodyDef;
    /// Mass data kept for a body made from a body definition.
    std::shared_ptr<physics::P2MassData> md;
    core::Ref<platform::Point> bodyScale;
    bool handlesCollisions = true;
    /// The body's contacts with other actors and with regions, by contact key.
    ContactTable contacts;
    ContactTable regionContacts;
    core::Ref<core::IntMap> collisions = core::IntMap::make();
    physics::P2Vec2 dummy;
    physics::P2Vec2 zero;
    int contactCount = 0;
    /// Mode 0: records in `collisions`; mode 1: the key of the next new record of
    /// `simpleCollisions`.
    int collisionsCount = 0;

    // ---- simple collision (mode 1) ----
    core::Ref<Mask> HITBOX;
    core::Ref<Mask> _mask;
    core::Ref<Mask> colMask;
    double _x = 0, _y = 0, _moveX = 0, _moveY = 0;
    core::Ref<core::IntMap> simpleCollisions = core::IntMap::make();
    core::Ref<core::Array> collidedList = core::Array::make();
    int listChecked = 0;
    /// Scratch point of `moveActorTowards`: the step last taken towards the target, pixels. Every
    /// actor's is the utilities' shared `Utils::point`.
    core::Ref<platform::Point> _point;

    // ---- construction and animations ----
    /// Builds one animation from a sheet image of `frameCount` frames in a grid of
    /// `framesAcross` x `framesDown`, with its durations (ms), origin and shapes: mode 0 keeps
    /// an array of the fixture definitions themselves, mode 1 makes a mask list of the masks (hit
    /// boxes as this actor's copies), mode 2 an empty mask list. A value of the wrong kind for the
    /// mode is a cast error.
    /// `model` is the sprite's animation resource (its shared clock is used when it is synchronised).
    virtual void addAnim(int animID, const std::string& name, std::shared_ptr<platform::BitmapData> imgData,
                         int frameCount, int framesAcross, int framesDown, double originX, double originY,
                         const std::vector<int>& durations, bool looping, const AnimShapes& shapes,
                         const core::Ref<Animation>& model);
    virtual void initScripts();
    /// Makes the body from a definition (physics units).
    virtual void initFromBody(const physics::P2BodyDef& def);
    /// Makes the body from flags and its shape: one shape makes one fixture of the actor's group,
    /// an array one terrain fixture per shape.
    virtual void initBody(int groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                          const BodyShape& shape);
    virtual void addAnimation(const std::string& name, const core::Value& animation);
    virtual std::string getAnimation() { return currAnimationName; }
    virtual void setAnimation(const std::string& name) { switchAnimation(name); }
    virtual void switchToDefaultAnimation();
    /// The animation `switchToDefaultAnimation` switches to: the sprite's default, else its first;
    /// null without one.
    core::Ref<Animation> spriteDefaultAnimation() const;
    /// Whether `switchAnimation(animName)` rebuilds the body's fixtures. What the switch would
    /// refuse (a world that is stepping, a fixture definition whose shape went with its fixture)
    /// is a script error here, so that a caller can check before it changes anything.
    bool requireSwitchable(const std::string& animName) const;
    virtual bool isAnimationPlaying();
    virtual int getCurrentFrame();
    virtual void setCurrentFrame(int frame);
    virtual int getNumFrames();
    virtual void switchAnimation(const std::string& name);
    virtual void removeAttachedImages();

    // ---- step and drawing transform ----
    /// `innerUpdate(elapsedTime, true)`.
    virtual void update(double elapsedTime) { innerUpdate(elapsedTime, true); }
    /// One step of the actor; `elapsedTime` in ms.
    virtual void innerUpdate(double elapsedTime, bool hudCheck);
    /// Motion, change detection, animation and tweened properties.
    virtual void internalUpdate(double elapsedTime, bool animate);
    /// Recomputes the drawing position and transform.
    virtual void updateDrawingMatrix();
    virtual void updateTweenProperties();
    /// Scales the body's shapes to (sx, sy) from the last scale applied.
    virtual void scaleBody(double sx, double sy);
    /// Raises the screen and scene enter and exit events.
    virtual void checkScreenState();
    /// Someone listens to this actor's collisions: its own listeners, or the engine's for its
    /// type or group.
    bool hasCollisionInterest() const;
    /// Turns the body's contacts into collision records and delivers them (mode 0, while someone
    /// listens).
    virtual void handleCollisions();
    /// Delivers the filed simple-collision records that are not withdrawn (mode 1).
    virtual void handleCollisionsSimple();
    /// The key of the actor's type in the engine's per-type listener tables.
    int typeKey() const;

    // ---- contact bookkeeping (the world's contact listener keeps it) ----
    /// Whether a contact is one of the body's own in the scene's world (in the body's contact
    /// list): only those are filed, and those filed that are no longer are passed over. Compares
    /// pointers only, so a contact already gone is told apart safely.
    bool ownsContact(const physics::P2Contact* contact) const;
    /// Lets go of the body: its touching contacts end on both sides (unless `endContacts` is
    /// false), the world keeps it no more pointing at this actor (its fixtures neither), and
    /// destroys it when it is not stepping.
    void letGoOfBody(bool endContacts = true);
    /// Ends the body's touching contacts through its world's contact listener, as the world ends
    /// them when it destroys the body, so that the actors and regions on the other side drop them.
    /// A contact whose boxes merely overlap never began: it is left alone. A listener that fails
    /// on one (a fixture whose user data a script replaced) is logged, and the others still end.
    static void endTouchingContacts(physics::P2Body& body);
    /// A world that is stepping (or calling back inside one of its walks) makes, destroys, moves
    /// and parks no body or fixture: the engine's members refuse then with a script error naming
    /// the operation, before anything changes.
    static void requireWorldOpen(const physics::P2World* world, const char* operation);
    void addContact(physics::P2Contact* contact) override;
    void removeContact(physics::P2Contact* contact) override;
    void addRegionContact(physics::P2Contact* contact) override;
    void removeRegionContact(physics::P2Contact* contact) override;
    bool hasRegionContacts() const override { return !destroyed; }
    void forEachRegionContact(physics::P2FunctionRef<bool(physics::P2Contact*)> visit) const override;
    bool isRecycled() const override { return recycled; }

    // ---- identity, layers and z-order ----
    virtual int getID() { return ID; }
    virtual std::string getName() { return name; }
    virtual int getGroupID();
    virtual int getLayerID() { return layerID; }
    virtual std::string getLayerName();
    virtual int getLayerOrder();
    virtual core::Ref<ActorType> getType();
    virtual bool isPausable();
    virtual bool isPaused() { return paused; }
    virtual void pause();
    virtual void unpause();
    virtual core::Ref<Group> getGroup();
    virtual bool getIsRegion() { return isRegion; }
    virtual bool getIsTerrainRegion() { return isTerrainRegion; }
    /// Moves to a layer given by ID (kind 0) or by name (other kinds).
    virtual void moveToLayer(int refType, const std::string& ref);
    virtual void bringToFront();
    virtual void bringForward();
    virtual void sendToBack();
    virtual void sendBackward();
    virtual void moveToBottom();
    virtual void moveToTop();
    virtual void moveDown();
    virtual void moveUp();
    virtual int getZIndex();
    virtual void setZIndex(int z);

    // ---- position and motion ----
    virtual void enableSmoothMotion() { smoothMove = true; }
    /// The frame's top-left corner; rounded (floor(v + 0.5)) unless `round` is false.
    virtual double getX(bool round = true);
    virtual double getY(bool round = true);
    virtual double getXCenter();
    virtual double getYCenter();
    virtual double getScreenX();
    virtual double getScreenY();
    /// Places the frame's left edge at x.
    virtual void setX(double x, bool resetSpeed = false, bool noCollision = false);
    virtual void setY(double y, bool resetSpeed = false, bool noCollision = false);
    virtual void follow(core::Ref<Actor> a);
    virtual void followWithOffset(core::Ref<Actor> a, int ox, int oy);
    /// Moves the origin to (x, y) pixels from the frame's top-left corner; the image stays put.
    virtual void setOriginPoint(int x, int y);
    /// Velocities: physics units per second.
    virtual double getXVelocity();
    virtual double getYVelocity();
    virtual void setXVelocity(double v);
    virtual void setYVelocity(double v);
    /// Direction in degrees.
    virtual void setVelocity(double angle, double speed);
    virtual void accelerateX(double dv);
    virtual void accelerateY(double dv);
    virtual void accelerate(double angle, double magnitude);
    /// Radians.
    virtual double getAngle();
    virtual double getAngleInDegrees();
    virtual void setAngle(double angle, bool inRadians = true);
    virtual void rotate(double angle, bool inRadians = true);
    /// Radians per second.
    virtual double getAngularVelocity();
    virtual void setAngularVelocity(double omega);
    virtual void changeAngularVelocity(double omega);
    virtual void push(double dirX, double dirY, double magnitude);
    virtual void pushInDirection(double angle, double speed);
    virtual void applyImpulse(double dirX, double dirY, double magnitude);
    virtual void applyImpulseInDirection(double angle, double speed);
    virtual void applyTorque(double torque);
    virtual double getWidth() { return cacheWidth; }
    virtual double getHeight() { return cacheHeight; }
    virtual double getPhysicsWidth();
    virtual double getPhysicsHeight();
    virtual physics::P2Body* getBody() { return body; }
    /// Mode 0: a box fixture whose top-left corner is (x, y) pixels from the frame's top-left.
    virtual void addRectangularShape(double x, double y, double width, double height);
    /// Mode 0: a circle fixture centred at (x, y) pixels from the body's origin.
    virtual void addCircularShape(double x, double y, double radius);
    /// Appends the point (x, y), pixels from the frame's top-left, in physics units.
    virtual void addVertex(std::vector<physics::P2Vec2>& vertices, double x, double y);
    /// Mode 0: a polygon fixture of the vertices (physics units).
    virtual void addPolygonalShape(const std::vector<physics::P2Vec2>& vertices);
    /// Mode 0: the most recently created fixture; null otherwise.
    virtual physics::P2Fixture* getLastCreatedFixture();
    /// Scales a circle's radius, or a polygon's vertices about `centre`, by `factor`.
    static void scaleShape(physics::P2Shape* shape, const physics::P2Vec2& centre, double factor);
    virtual void enableRotation();
    virtual void disableRotation();
    virtual void setIgnoreGravity(bool state);
    virtual bool ignoresGravity();
    virtual double getFriction();
    virtual double getBounciness();
    virtual double getMass();
    virtual double getAngularMass();
    virtual double getLinearDamping();
    virtual double getAngularDamping();
    virtual void setFriction(double value);
    virtual void setBounciness(double value);
    virtual void setMass(double value);
    virtual void setAngularMass(double value);
    virtual void setLinearDamping(double value);
    virtual void setAngularDamping(double value);
    /// Places the origin point at (x, y), then the frame's corner there, without collisions.
    virtual void setLocation(double x, double y);

    // ---- mouse ----
    virtual bool isMouseOver();
    virtual bool isMouseHover();
    virtual bool isMouseDown();
    virtual bool isMousePressed();
    virtual bool isMouseReleased();
    /// Moves `mouseState` on from `isMouseOver` and the buttons, then calls the mouse-over
    /// listeners with it; nothing while nobody listens.
    void updateMouseState();

    // ---- tweens (durations in seconds; easing null: linear) ----
    virtual void cancelTweens();
    virtual void fadeTo(double value, double duration = 1, const core::Value& easing = {});
    virtual void growTo(double scaleX = 1, double scaleY = 1, double duration = 1, const core::Value& easing = {});
    /// Degrees.
    virtual void spinTo(double angle, double duration = 1, const core::Value& easing = {});
    /// Top-left position in pixels.
    virtual void moveTo(double x, double y, double duration = 1, const core::Value& easing = {});
    virtual void spinBy(double angle, double duration = 1, const core::Value& easing = {});
    virtual void moveBy(double x, double y, double duration = 1, const core::Value& easing = {});
    virtual void onTweenAngleComplete();
    virtual void onTweenPositionComplete();

    // ---- drawing ----
    /// Stamps the current frame into the drawing context.
    virtual void drawImage(G& g);
    virtual std::shared_ptr<platform::BitmapData> getCurrentImage();
    virtual void enableActorDrawing();
    virtual void disableActorDrawing();
    virtual bool drawsImage() { return drawActor; }
    /// Applies the first filter description of the array (name, then numbers).
    virtual void setFilter(const core::Ref<core::Array>& filter);
    virtual void clearFilters();
    virtual void setBlendMode(platform::BlendMode mode);
    virtual void resetBlendMode();

    // ---- behaviours and values ----
    virtual void addBehavior(const core::Value& b);
    virtual bool hasBehavior(const std::string& name);
    virtual void enableBehavior(const std::string& name);
    virtual void disableBehavior(const std::string& name);
    virtual bool isBehaviorEnabled(const std::string& name);
    virtual void enableAllBehaviors();
    virtual core::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    virtual void setValue(const std::string& behaviorName, const std::string& attributeName, const core::Value& v);
    /// A message to every enabled behaviour; the last called member's result.
    virtual core::Value shout(const std::string& msg, const core::Ref<core::Array>& args);
    /// A message to one named behaviour; its member's result.
    virtual core::Value say(const std::string& behaviorName, const std::string& msg, const core::Ref<core::Array>& args);
    virtual void setActorValue(const std::string& name, const core::Value& value);
    virtual core::Value getActorValue(const std::string& name);
    /// True for a non-null value; null when the actor has no value table (destroyed).
    virtual core::Value hasActorValue(const std::string& name);
    /// Files a closure that a script of this actor added to `list`, so that it can be taken out
    /// again when the actor goes.
    virtual void registerListener(core::Ref<core::Array> list, const core::Value& closure);
    /// Takes every filed closure out of the list it was added to.
    virtual void removeAllListeners();
    /// Forgets the filed closures and empties the actor's own lists (not the created list).
    virtual void resetListeners();

    // ---- life cycle ----
    virtual void anchorToScreen();
    virtual void unanchorFromScreen();
    virtual bool isAnchoredToScreen() { return isHUD; }
    virtual void makeAlwaysSimulate(bool alterBody = true);
    virtual void makeSometimesSimulate(bool alterBody = true);
    virtual bool alwaysSimulates() { return alwaysSimulate; }
    /// Marks the actor dying and tells its killed listeners and the type's and group's.
    virtual void die();
    virtual bool isDying() { return dying; }
    /// Not dead, dying or recycled.
    virtual bool isAlive() { return !dead && !dying && !recycled; }
    virtual bool isOnScreen();
    virtual bool isInScene();
    virtual core::Ref<Actor> getLastCollidedActor() { return lastCollided; }
    virtual void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    /// Detaches the actor from the scene: display children, body, tweens, tables and lists go;
    /// a second call does nothing and a destroyed actor stays safe to touch. `destroyed`, which
    /// scripts can write, says so to readers; the detaching itself runs once whatever it holds.
    virtual void destroy();
    /// Whether `destroy` has run.
    bool isTornDown() const { return tornDown; }

    // ---- simple movement (the engine's own collision extends these) ----
    core::Ref<Mask> get_shape() { return _mask; }
    /// Detaches the old mask and attaches `mask` (null leaves the actor without one).
    core::Ref<Mask> set_shape(core::Ref<Mask> mask);
    /// Sets the origin point and the collision edges.
    virtual void resetReal(double x, double y);
    /// Moves by (dx, dy) pixels, x first. With a `solidType` (only whether it is null counts) the
    /// move stops at solid masks of the groups the hit mask collides with, filing records of
    /// what it touched; without `sweep` a move whose destination is free jumps there (whatever lies
    /// between), with it the move walks in steps of at most one pixel.
    virtual void moveActorBy(double dx, double dy, const core::ArrayOf<int>* solidType, bool sweep = false);
    virtual void moveActorTo(double x, double y, const core::ArrayOf<int>* solidType, bool sweep = false);
    /// Moves `amount` pixels towards (x, y).
    virtual void moveActorTowards(double x, double y, double amount, const core::ArrayOf<int>* solidType,
                                  bool sweep = false);
    /// The first actor of group `type` that this actor would overlap standing at (x, y).
    virtual core::Ref<Actor> collide(int type, double x, double y);
    /// Searches the groups the hit mask collides with (or the one group a text names) at (x, y),
    /// appending the actors hit to `collidedList`; the last one appended, or null.
    virtual core::Ref<Actor> collideTypes(const core::Value& types, double x, double y);
    /// `e` when this actor at (x, y) overlaps it, else null.
    virtual core::Ref<Actor> collideWith(core::Ref<Actor> e, double x, double y);
    /// Appends to `list` every actor of group `type` this actor would overlap at (x, y), once.
    virtual void collideInto(int type, double x, double y, core::Ref<core::Array> list);
    /// Withdraws every filed simple-collision record (and its partner).
    virtual void clearCollisionInfoList();
    virtual void clearCollidedList();
    /// Files a simple-collision record; a pair of masks met before keeps its key.
    virtual core::Ref<Collision> addCollision(core::Ref<Collision> info);
    /// The key of the record of masks a and b (either order), or -1.
    virtual int alreadyCollided(const core::Ref<Mask>& a, const core::Ref<Mask>& b);
    /// Offsets that place the hit member, not the whole box, against a hit rectangle.
    virtual double adjustByWidth(bool right);
    virtual double adjustByHeight(bool down);
    /// Files records for the actors hit and not yet filed; the last solid one, or null.
    virtual core::Ref<Collision> getAllCollisionInfo(double xDir, double yDir);
    /// Hooks called when a move along x (y) meets `hit`; the engine's own movement does not use
    /// them and they do nothing.
    virtual void moveCollideX(core::Ref<Actor> hit);
    virtual void moveCollideY(core::Ref<Actor> hit);
    /// Fills `c` as this actor's record of hitting `a` while moving in (xDir, yDir).
    virtual void fillCollisionInfo(Collision& c, Actor& a, double xDir, double yDir);
    std::string toString() const override;

protected:
    /// The actor's layer, or null when its layer ID names none.
    core::Ref<core::Object> layer() const;

private:
    bool tornDown = false;  ///< `destroy` has run
    /// One axis of `moveActorBy`.
    void moveAlong(bool vertical, double d, const core::ArrayOf<int>* solidType, bool sweep);
    /// Whether nothing of the solid groups lies at the end of a move of d pixels along the axis.
    bool wayIsFree(bool vertical, double d);
    /// Whether this actor, at its present box, overlaps a (setting `colMask` on a hit).
    bool overlapsActor(Actor& a);
    void switchFixtures(const std::string& name, double cx, double cy);
    /// The fixture definitions `shapeMap` holds for an animation, null when it holds no array.
    core::Ref<core::Array> fixtureSet(const std::string& animName) const;
    bool sameShapes(const std::string& oldName, const std::string& newName) const;
    /// Every sheet animation of the actor, in map order.
    template <class F>
    void forEachSheet(F&& f);
    void backUpSheets();
    void redrawAll();
};

/// The target of an actor's angle tweens: one angle in degrees.
class AngleHolder : public core::Object {
    VOSTRIK_CLASS(AngleHolder)
    AngleHolder() = default;
    double angle = 0;
};

}  // namespace plindex
