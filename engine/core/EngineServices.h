#pragma once
// The engine's calls into its neighbours (input, tweens, physics, display, layers, regions,
// animations), gathered in one place so the loop reads as the sequence of its steps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Shape;
class Sprite;
}  // namespace platform

namespace plindex {

class Actor;
class Engine;
class Region;

namespace services {

/// The input's mouse state as the game step reads it (positions in drawn pixels).
struct Mouse {
    double x = 0, y = 0;
    bool down = false, pressed = false, released = false;
};

// Input.
Mouse mouse();
void inputUpdate();
void inputEnable();
void inputDefine(const std::string& control, std::vector<int> keys);
bool inputPressed(const std::string& control);
bool inputReleased(const std::string& control);
/// Records the game-pixel position of the last mouse press / release for the scripts.
void setMousePress(int x, int y);
void setMouseRelease(int x, int y);

// Tweens, timed on the engine's millisecond timer.
/// Advances every running tween to the current time.
void advanceTweens();
/// Drops every running tween (tests).
void clearTweens();
/// The tweens' clock in seconds (tests; empty restores the default).
void setTweenClock(std::function<double()> clock);

// Physics.
void setPhysicsScreenBounds(Engine& e);
void stepPhysics(Engine& e);
bool bodyActive(const Actor& a);
void createWorld(Engine& e);
/// Destroys every joint, then every body (list heads taken before any is destroyed).
void destroyWorldContents(Engine& e);
/// Takes a leaving actor's body out of the world (left to the world's clean-up while the world
/// is stepping) and unlinks the two, so that no body points at an actor that may be freed.
void releaseBody(Engine& e, Actor& a);
void clearDebugDrawing();

// Scene content.
/// Clears the scripts' records of the last created actor, joint, region and terrain region.
void clearLastCreated();
void updateRegion(Region& r, double dt);
void updateAnimations(double dt);
void updateAnimatedTiles(Engine& e, double dt);
void updateLayerPositions(Engine& e, double dt);

// Display.
/// Takes the root's scale and position into the screen statics and switches off its mouse.
void bindRoot(Engine& e);
void addShaderLayer(Engine& e);
void createDisplayLayers(Engine& e);
/// The frame-rate and memory overlay, on the stage itself (not scaled with the game).
void addStatsOverlay(Engine& e);
void bindEnterFrame(Engine& e);
void unbindEnterFrame(Engine& e);
void setPosition(platform::Sprite* obj, double x, double y);
void setScrollFactor(Engine& e, int layerID, double x, double y);
/// Empties the master and HUD layers and every layer's actor container.
void emptySceneDisplay(Engine& e);
void clearTileBitmaps(Engine& e);
void clearLayerOverlays(Engine& e);
/// Aims the drawing context at the actor's layer overlay and places it at the actor; false when
/// the actor's layer is not a scene layer.
bool aimAtActorLayer(Engine& e, Actor& a);
void redrawTileLayers(Engine& e);
void aimAtTransitionLayer(Engine& e);
void captureFirstShader(Engine& e);
void refreshAnimationFrame(Actor& a);

}  // namespace services
}  // namespace plindex
