#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IntMap.h"
#include "core/Class.h"
#include "engine/core/ActorTables.h"
#include "engine/core/EngineListenerLists.h"
#include "engine/core/Forward.h"
#include "engine/core/JointTable.h"
#include "engine/core/LayerStack.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/PhysicsBridge.h"
#include "engine/models/scene/SceneRecords.h"

namespace physics {
class P2World;
class P2DebugDraw;
class P2Shape;
}  // namespace physics

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class Shape;
class Stage;
}  // namespace platform

namespace plindex {

class ActorInstance;
class Collision;
class Terrain;
class G;
class Background;
class BehaviorManager;
class EventMaster;
class Layer;
class BackgroundLayer;
class PostProcess;

/// The running game. It conducts the loop over its owners (the layer stack, the actor tables,
/// the physics bridge) and keeps the scene flow, the camera, timed tasks, sound channels, game
/// attributes and every listener list through which scripts hear about events. Exactly one
/// exists; it is `Engine::engine`.
class Engine : public core::Object {
    VOSTRIK_CLASS(Engine)

    /// An engine for the root display object, with the settings' flags; not yet bound to the
    /// stage and not begun (`create` does both).
    explicit Engine(core::Ref<platform::Sprite> root);
    Engine();
    /// Makes the running engine: stores it in `engine`, takes the root's scale and position,
    /// subscribes the stage's enter-frame, deactivate and activate events, begins the game at
    /// the settings' first scene and adds the shader layer on top.
    static core::Ref<Engine> create(core::Ref<platform::Sprite> root);
    ~Engine() override;

    // ---- owners ----
    PhysicsBridge physicsBridge;  ///< the world, its screen bounds and debug drawing
    LayerStack layerStack;        ///< the scene's layers in draw order
    ActorTables actorTables{physicsBridge, layerStack};  ///< actors by ID, type, pool, HUD, group
    JointTable jointTable{physicsBridge};  ///< the scene's joints by ID and the joint creators

    // ---- fields (declaration order of the registry; the owners keep the others) ----
    double gravityX = 0, gravityY = 0;  ///< the scene's gravity, physics units / s^2
    double physicalWidth = 0, physicalHeight = 0;
    core::Ref<Transition> leave;
    core::Ref<Transition> enter;
    int sceneToEnter = 0;
    int shakeTimer = 0;         ///< remaining screen-shake time, ms
    double shakeIntensity = 0;  ///< shake amplitude as a fraction of the screen size
    bool isShaking = false;
    core::Ref<Scene> scene;
    core::Ref<Actor> camera;
    core::Ref<core::Array> channels;  ///< SoundChannel per channel number
    core::Ref<core::Array> tasks;     ///< running TimedTasks
    IntTableRef<Region> regions;
    core::Ref<core::IntMap> terrainRegions;
    core::Ref<platform::Sprite> root;
    core::Ref<platform::Shape> colorLayer;
    core::Ref<platform::Sprite> hudLayer;
    core::Ref<platform::Sprite> transitionBitmapLayer;
    core::Ref<platform::Sprite> transitionLayer;
    core::Ref<platform::Sprite> debugLayer;
    core::Ref<G> g;
    core::Ref<core::Array> actorsToCreateInNextScene;
    core::Ref<core::IntMap> loadedAtlases, atlasesToLoad, atlasesToUnload;
    core::Ref<core::Array> actorsToCreate;
    core::Ref<core::StrMap> gameAttributes;
    core::Ref<BehaviorManager> behaviors;
    double lastTime = 0;    ///< timer at the previous frame, ms
    double acc = 0;         ///< accumulated unstepped time, ms
    double mx = 0, my = 0;  ///< last mouse position seen by a step, game pixels
    /// Present while a scene runs: an actor's ID to the map of the IDs it has been dispatched
    /// with in this step (each pair is dispatched once per step only then).
    core::Ref<core::IntMap> collisionPairs;
    bool keyPollOccurred = false;

    // Listener lists (null while no scene is loaded); `whenKeyPressedListeners` maps a control
    // name to its list of (pressed, released) listeners.
#define VOSTRIK_DECLARE_LIST(Kind, name) core::Ref<core::Kind> name;
    VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_DECLARE_LIST)
#undef VOSTRIK_DECLARE_LIST
    bool hasKeyPressedListeners = false;
    /// Makes every listener list new and empty (scene load).
    void createListenerLists();
    /// Drops every listener list (scene clean-up).
    void dropListenerLists();

    core::Ref<platform::Sprite> shaderLayer;
    core::Ref<core::Array> shaders;  ///< installed PostProcess passes, null before the first
    bool isFullScreen = false;
    core::Ref<platform::DisplayObject> stats;
    /// True while the stage is in interactive full screen.
    virtual bool isInFullScreen();
    /// Leaves full screen when in it (always with `leave`), else enters it; rebuilds the passes.
    virtual void toggleFullscreen(bool leave = false);
    /// Installs a post-processing pass; a second pass onto the screen replaces the installed ones.
    virtual void addShader(core::Ref<PostProcess> shader, bool addToDisplayTree = true);
    virtual void clearShaders();
    /// Rebuilds every pass at the current output size.
    virtual void resetShaders();
    /// Swaps the shader layer and the HUD layer among the root's children.
    virtual void toggleShadersForHUD();
    /// Escape leaves full screen.
    virtual void onKeyDown(const core::Value& event);

    // ---- statics ----
    static inline std::string INTERNAL_SHIFT = "iSHIFT";
    static inline std::string INTERNAL_CTRL = "iCTRL";
    static inline bool NO_PHYSICS = false;
    static inline bool DEBUG_DRAW = false;
    /// Image-set folder: "1x", "1.5x", "2x", "3x" or "4x"; empty until the screen set-up picks
    /// it (what loads images without a screen sets it itself).
    static inline std::string IMG_BASE;
    static inline double SCALE = 1.0;    ///< image-set factor (game pixels to drawn pixels)
    static inline bool isStandardIOS = false, isExtendedIOS = false, isIPhone6 = false, isIPhone6Plus = false,
                       isTabletIOS = false;
    static inline core::Ref<Engine> engine;
    static inline bool landscape = false;
    static inline double cameraX = 0, cameraY = 0;  ///< negated view corner times SCALE, never > 0
    static inline double screenScaleX = 1, screenScaleY = 1;
    static inline int screenOffsetX = 0, screenOffsetY = 0;  ///< window pixels
    static inline int screenWidth = 0, screenHeight = 0;     ///< logical stage, game pixels
    static inline int sceneWidth = 0, sceneHeight = 0;       ///< current scene, pixels
    static inline int screenWidthHalf = 0, screenHeightHalf = 0;
    static inline bool paused = false;
    static inline bool started = false;
    static inline core::Ref<EventMaster> events;
    static inline int ITERATIONS = 3;
    static inline double physicsScale = 10.0;  ///< pixels per physics unit
    static inline int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    static inline core::Ref<platform::Stage> stage;
    static inline int STEP_SIZE = 10;  ///< one game step, ms
    static inline int MS_PER_SEC = 1000;
    static inline double elapsedTime = 0.0;  ///< last frame's length after clamping, ms
    static inline double timeScale = 1.0;
    static inline core::Ref<physics::P2DebugDraw> debugDrawer;

    /// The millisecond timer the loop reads (whole ms since program start). The display layer's
    /// clock by default; tests replace it with a manual clock.
    static inline std::function<int()> timer;
    /// Uniform random numbers in [0, 1) for the screen shake; replaceable for determinism.
    static inline std::function<double()> random;

    // ---- static functions ----
    static double toPhysicalUnits(double value) { return value / physicsScale; }
    static double toPixelUnits(double value) { return physicsScale * value; }
    /// Divides v by `physicsScale` in place and returns it.
    static physics::P2Vec2& vToPhysicalUnits(physics::P2Vec2& v);
    /// Multiplies v by `physicsScale` in place and returns it.
    static physics::P2Vec2& vToPixelUnits(physics::P2Vec2& v);
    static void invokeListeners(const core::Value& listeners);
    static void invokeListeners2(const core::Value& listeners, const core::Value& a);
    static void invokeListeners3(const core::Value& listeners, const core::Value& a, const core::Value& b);
    static void invokeListeners4(const core::Value& listeners, const core::Value& a, const core::Value& b,
                                 const core::Value& c);
    static void invokeListeners5(const core::Value& listeners, const core::Value& a, const core::Value& b,
                                 const core::Value& c, const core::Value& d);
    static void invokeListeners6(const core::Value& listeners, const core::Value& a, const core::Value& b,
                                 const core::Value& c, const core::Value& d, const core::Value& e);

    // ---- start-up ----
    /// Prepares everything that lives for the whole run and loads the first scene.
    virtual void begin(int initSceneID);
    /// Loads the scene (-1 or an unknown ID: the default scene). With no default scene either, it
    /// logs so and stops the loop for good: the engine stays without a scene.
    virtual void loadScene(int sceneID);
    virtual void initPhysics();
    /// Brings the loaded atlases in line with a new scene and the scripts' requests.
    void updateAtlases(const std::vector<int>& sceneAtlases, bool retainsAtlases);
    virtual void loadCamera();
    /// Joins the placed actors' bodies as the scene's joint definitions say (physics on only).
    virtual void loadJoints();
    virtual void initLayers();
    /// Rebuilds the layers, then (physics on) makes an invisible, stationary terrain actor of
    /// each collision outline of the scene.
    virtual void loadTerrain();
    /// Builds the scene's regions and (physics on) terrain regions from their definitions.
    virtual void loadRegions();
    virtual void loadTerrainRegions();
    /// Creates the scene's placed actors, in the scene table's order, into `actorsToCreate`;
    /// their behaviours wait for `initActorScripts`.
    virtual void loadActors();
    /// Starts the behaviours of the actors `loadActors` made, then forgets the list.
    virtual void initActorScripts();
    /// A region of its shapes (by name: one shape or an array) at (x, y) physics units; with
    /// `offset` (x, y) is its top-left corner.
    virtual core::Ref<Region> createRegion(double x, double y, ShapeList shapes, bool offset = false);
    /// Box and circle regions by their top-left corner, pixels.
    virtual core::Ref<Region> createBoxRegion(double x, double y, double w, double h);
    virtual core::Ref<Region> createCircularRegion(double x, double y, double r);
    /// A terrain region of its shapes (by name: one shape or an array) at (x, y) physics units;
    /// with `offset` (x, y) is its top-left corner.
    virtual core::Ref<Terrain> createTerrainRegion(double x, double y, ShapeList shapes, bool offset = false,
                                                   int groupID = 1);
    /// Box and circle terrain regions by their top-left corner, pixels.
    virtual core::Ref<Terrain> createBoxTerrainRegion(double x, double y, double w, double h, int groupID = 1);
    virtual core::Ref<Terrain> createCircularTerrainRegion(double x, double y, double r, int groupID = 1);
    IntTableRef<Region> getRegions() { return regions; }
    core::Ref<core::IntMap> getTerrainRegions() { return terrainRegions; }
    /// Files a region under its ID (a new one for ID -1).
    virtual void addRegion(core::Ref<Region> region);
    virtual void addTerrainRegion(core::Ref<Terrain> terrain);
    /// One above the highest ID in use; 0 for none.
    virtual int nextRegionID();
    virtual int nextTerrainRegionID();
    virtual core::Ref<Region> getRegion(int ID);
    virtual core::Ref<Terrain> getTerrainRegion(int ID);
    /// Takes the region out and destroys it; an ID that names none does nothing.
    virtual void removeRegion(int ID);
    virtual void removeTerrainRegion(int ID);
    /// An actor's, region's or terrain region's ID written by name: its table, and the regions
    /// that hold it, follow (see `ActorTables::renumber`); an ID another of its table holds is
    /// refused.
    void renumber(Actor& a, int ID);
    /// Whether the region (one of this scene's) holds the actor; logs when it is not.
    virtual bool isInRegion(core::Ref<Actor> a, core::Ref<Region> region);
    /// Draws the background into the colour layer over the whole stage.
    virtual void setColorBackground(std::shared_ptr<Background> background);
    virtual void cleanup();

    // ---- scene switching ----
    virtual void switchScene(int sceneID, core::Ref<Transition> leave, core::Ref<Transition> enter);
    virtual void enterScene();
    virtual bool isTransitioning();
    virtual bool isTransitioningOut();
    /// Queues an actor of that type at (x, y) scene pixels on a layer for the next scene.
    virtual void createActorInNextScene(core::Ref<ActorType> type, double x, double y, int layerID);

    /// Creates the queued actors of `createActorInNextScene` (scene load) and empties the queue.
    virtual void loadDeferredActors();

    // ---- actors ----
    /// Makes the live actor a placed-actor record describes and enters it into the tables; its
    /// behaviours are not started. Throws a text when the record has no actor type.
    virtual core::Ref<Actor> createActor(core::Ref<ActorInstance> ai);
    /// A new actor of the type at (x, y) scene pixels (truncated) on layer `layerID`, started
    /// and announced to the creation listeners; null for a null type.
    virtual core::Ref<Actor> createActorOfType(core::Ref<ActorType> type, double x, double y, int layerID);
    /// The live actor with that ID, or null.
    virtual core::Ref<Actor> getActor(int ID);
    /// The type's list of actors itself (not a copy), or a new empty array.
    virtual core::Ref<core::Array> getActorsOfType(core::Ref<ActorType> type);
    /// The type's pool list itself, or null when the type had no actor in this scene.
    virtual core::Ref<core::Array> getRecycledActorsOfType(core::Ref<ActorType> type);
    /// Ends a live actor: it leaves the scene's tables and is destroyed.
    virtual void removeActor(core::Ref<Actor> a);
    /// Parks an actor for reuse: its death is announced, its state of this life is cleared and
    /// it leaves the scene's live tables, its layer, the simulation and the timed tasks.
    virtual void recycleActor(core::Ref<Actor> a);
    /// A parked actor of the type (or a new one) at (x, y) scene pixels on the front (0), back
    /// (2) or middle (any other value) actor layer.
    virtual core::Ref<Actor> getRecycledActorOfType(core::Ref<ActorType> type, double x, double y, int layerConst);
    virtual core::Ref<Actor> getRecycledActorOfTypeOnLayer(core::Ref<ActorType> type, double x, double y,
                                                           int layerID);
    /// Ends every parked actor for good.
    virtual void optimizePool();
    /// The HUD table takes one more entry for the actor (anchored, always simulated).
    virtual void addHUDActor(core::Ref<Actor> a);
    /// The HUD table drops one entry of the actor, if it has one.
    virtual void removeHUDActor(core::Ref<Actor> a);
    virtual void moveActorToLayer(core::Ref<Actor> a, int layerID);
    virtual void removeActorFromLayer(core::Ref<Actor> a, int layerID);

    // ---- layers (refType 0: `ref` is a layer ID as text, else a layer name) ----
    virtual core::Ref<RegularLayer> getLayer(int refType, const std::string& ref);
    /// Moves the actor onto the actor layer the reference names; see `LayerStack`.
    virtual void moveToLayer(core::Ref<Actor> a, int refType, const std::string& ref);
    virtual void sendToBack(core::Ref<Actor> a);
    virtual void sendBackward(core::Ref<Actor> a);
    virtual void bringToFront(core::Ref<Actor> a);
    virtual void bringForward(core::Ref<Actor> a);
    virtual int getNumberOfActorsWithinLayer(int refType, const std::string& ref);
    virtual int getNumberOfLayers();
    /// The layer's draw position (0 the back-most); -1 when the reference names no layer.
    virtual int getOrderOfLayer(int refType, const std::string& ref);
    /// Moves a layer to a draw position, clamped to the layers drawn.
    virtual void moveLayerToOrder(int refType, const std::string& ref, int order);

    // ---- groups and sleeping (joints: `jointTable`) ----
    /// The group under ID, or with ID `GameModel::INHERIT_ID` the actor's own group; null when
    /// there is none.
    virtual core::Value getGroup(int ID, core::Ref<Actor> actor = nullptr);
    /// Delivers one collision record of `actor` to the type and group listeners of the pair, once
    /// per pair and step.
    virtual void handleCollision(const core::Ref<Actor>& actor, const core::Ref<Collision>& event);
    /// The group of that name, else the group of `GameModel::ACTOR_ID`.
    virtual core::Value getGroupByName(const std::string& name);
    /// Lets the scene's bodies sleep; a scene's world starts with sleeping off.
    virtual void enableGlobalSleeping();
    virtual void disableGlobalSleeping();

    // ---- the loop ----
    /// The enter-frame handler: measures the frame, finishes transitions and runs `postUpdate`.
    virtual void onUpdate(const core::Value& event);
    /// Runs the due game steps for the frame timer value `currTime` (ms), then draws.
    virtual void postUpdate(double currTime);
    /// One game step of `elapsedTime` ms (always `STEP_SIZE`).
    virtual void update(double elapsedTime);
    virtual void draw();

    // ---- focus, pause, sounds, tasks, values and game attributes ----
    virtual void onFocus(const core::Value& event);
    virtual void onFocusLost(const core::Value& event);
    virtual void focusChanged(bool lost);
    virtual void pause();
    virtual void unpause();
    virtual bool isPaused();
    virtual void soundFinished(int channelNum);
    virtual void addTask(core::Ref<TimedTask> task);
    virtual void removeTask(core::Ref<TimedTask> task);
    virtual core::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    virtual void setValue(const std::string& behaviorName, const std::string& attributeName,
                          const core::Value& value);
    virtual core::Value say(const std::string& behaviorName, const std::string& msg,
                            core::Ref<core::Array> args);
    virtual core::Value shout(const std::string& msg, core::Ref<core::Array> args);
    /// Attaches the behaviours that behaviour values (key to `BehaviorInstance`, may be null) name
    /// to `manager`, owned by `parent`; with `initialize` their scripts start at once, else they
    /// wait for the manager's `initScripts`. Defined with the behaviours.
    static void initBehaviors(core::Ref<BehaviorManager> manager, core::Ref<core::StrMap> behaviorValues,
                              const core::Value& parent, core::Ref<Engine> engine, bool initialize);
    virtual void setGameAttribute(const std::string& name, const core::Value& value);
    virtual core::Value getGameAttribute(const std::string& name);

    // ---- camera and screen shake ----
    virtual void shakeScreen(double intensity, double duration);
    virtual void stopShakingScreen();
    virtual void cameraFollow(core::Ref<Actor> actor, bool lockX, bool lockY);
    /// Places the camera at (x, y) scene pixels and derives the clamped scroll offset.
    virtual void moveCamera(double x, double y);

    // ---- small members ----
    virtual double getPhysicalWidth() { return physicalWidth; }
    virtual double getPhysicalHeight() { return physicalHeight; }
    virtual void setOffscreenTolerance(int top, int left, int bottom, int right);
    virtual void setScrollFactor(int layerID, double amountX, const core::Value& amountY);
    /// IDs of the layers at the top, bottom and middle interactive draw positions (-1: none).
    virtual int getTopLayer() { return layerStack.layerIDAt(layerStack.topLayer); }
    virtual int getBottomLayer() { return layerStack.layerIDAt(layerStack.bottomLayer); }
    virtual int getMiddleLayer() { return layerStack.layerIDAt(layerStack.middleLayer); }

    /// Resets every static to its start value (tests; the program starts with them set).
    static void resetStatics();

    /// True once a scene load found no scene: the enter-frame handler is gone for good.
    bool loopStopped() const { return loopStopped_; }

private:
    /// The type a placed-actor record names; a record without one, or with an ID above the highest
    /// an actor may take, is refused with a script error.
    static const core::Ref<ActorType>& typeOf(const core::Ref<ActorInstance>& ai);
    void actorPass(double dt);
    void stopLoop();
    /// The root's stage handlers: enter-frame, deactivate and activate.
    void bindStage();
    /// The colour, master, HUD, transition and debug layers, on the root in that order.
    void createDisplayLayers();
    /// Aims the drawing context at the transition layer for the scene's draw listeners.
    void aimAtTransitionLayer();
    /// Places the scene's layer container (screen shake), drawn pixels.
    void moveMaster(double x, double y);
    bool loopStopped_ = false;
    /// What the source said about the scene being loaded (its layers, tiles and background).
    std::shared_ptr<void> sceneFacts_;
};

}  // namespace plindex
