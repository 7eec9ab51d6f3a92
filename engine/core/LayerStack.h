#pragma once
#include <string>

#include "core/IntMap.h"
#include "engine/core/ObjectTable.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace platform {
class DisplayObjectContainer;
class Sprite;
}  // namespace platform

namespace plindex {

class Actor;
class G;
class RegularLayer;

/// The scene's layers and their draw order: the `master` container that holds them back to
/// front, the look-up tables by ID, name and draw position, each interactive layer's actor
/// container, and the layers' tiles.
class LayerStack {
public:
    LayerStack();
    ~LayerStack();
    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    core::Ref<platform::Sprite> master;  ///< child i is the layer at draw position i
    /// Where actors go whose layer has no actor container.
    core::Ref<platform::DisplayObjectContainer> defaultGroup;
    core::Ref<core::IntMap> actorsPerLayer;  ///< layer ID -> actor container
    IntTableRef<RegularLayer> layers;        ///< layer ID -> layer (the scene's own table)
    core::Ref<core::StrMap> layersByName;
    core::Ref<core::Array> interactiveLayers;  ///< the `Layer`s
    core::Ref<core::Array> backgroundLayers;
    core::Ref<core::StrMap> dynamicTiles;
    core::Ref<core::Array> animatedTiles;
    int topLayer = 0, bottomLayer = 0, middleLayer = 0;  ///< draw positions of interactive layers
    core::Ref<core::IntMap> layersToDraw;                ///< draw position -> layer
    bool tileUpdated = false;  ///< an animated tile changed this step: every tile layer redraws

    /// New empty per-scene tables (scene load, before the layers are built).
    void beginScene();
    /// Takes the scene's layers (null: none) and animated tiles into the tables, gives each layer
    /// its draw position and adds them to `master` back to front.
    void build(IntTableRef<RegularLayer> sceneLayers, core::Ref<core::Array> sceneAnimatedTiles);
    /// Empties `master` and every actor container, each recursively.
    void emptyDisplay();
    /// Clears the tile bitmaps of every interactive layer.
    void clearTileBitmaps();
    /// Drops every per-scene table (scene clean-up).
    void endScene();

    /// Takes the actor out of the container of layer `layerID` (the default group, with two log
    /// lines, when that layer has none); the actor's `layerID` is kept.
    void removeActorFromLayer(Actor& a, int layerID);
    /// Puts the actor on top of the actors of layer `layerID` (the default group, with two log
    /// lines, when that layer has none) and sets its `layerID` to it.
    void moveActorToLayer(Actor& a, int layerID);
    /// The layer named by ID (refType 0: `ref` read with `readID`) or by name; null when none.
    core::Ref<RegularLayer> getLayer(int refType, const std::string& ref) const;
    /// A number written as a layer ID is: hexadecimal after "0x", else decimal with leading
    /// blanks and a sign; reading stops at the first character that does not fit, and text
    /// without a number reads 0.
    static long readID(const std::string& text);
    /// The ID of the layer drawn at a draw position; -1 when the position holds none.
    int layerIDAt(int position) const;
    /// Moves the actor to the actor layer the reference names, unless it is already there.
    void moveToLayer(Actor& a, int refType, const std::string& ref);
    /// Moves the actor to the front-most (back-most) actor layer, on top of its actors.
    void bringToFront(Actor& a);
    void sendToBack(Actor& a);
    /// Moves the actor to the next actor layer in front of (behind) its own, passing layers that
    /// hold no actors; it stays where it is when there is none.
    void bringForward(Actor& a);
    void sendBackward(Actor& a);
    /// The number of actors on the actor layer the reference names; 0 for a background layer or
    /// no layer.
    int getNumberOfActorsWithinLayer(int refType, const std::string& ref) const;
    /// The number of layers drawn (with the empty default layer of a scene without actor layers).
    int getNumberOfLayers() const;
    /// The draw position of the layer the reference names; -1 when it names none.
    int getOrderOfLayer(int refType, const std::string& ref) const;
    /// Moves the layer the reference names to draw position `order` (clamped to the layers
    /// drawn) and refreshes the positions; a reference to no layer changes nothing.
    void moveLayerToOrder(int refType, const std::string& ref, int order);
    /// Sets a layer's scroll factors; an ID that names no layer is ignored.
    void setScrollFactor(int layerID, double x, double y);

    /// One above the largest layer ID of the scene; 0 when it has no layer.
    int getNextLayerID() const;
    /// Puts a layer made at run time into the scene at draw position `order` (0 to the number of
    /// drawn layers; another index is the display list's thrown text) and files it by ID and name.
    void insertLayer(core::Ref<RegularLayer> layer, int order);
    /// Takes a layer out of the scene's display and tables; its actors leave the display with it.
    void removeLayer(core::Ref<RegularLayer> layer);
    /// Rebuilds the draw-position table, the layers' `order` and the top, middle and bottom
    /// positions from `master`'s children.
    void refreshLayers();

    /// Advances the animated tiles by `dt` ms and notes whether any changed.
    void updateAnimatedTiles(double dt);
    /// Places every layer for the camera offset (`Engine::cameraX`, `cameraY`).
    void followCamera(double dt);
    /// Clears the immediate-drawing overlays of every interactive layer.
    void clearOverlays();
    /// Aims the drawing context at the overlay of the actor's layer, placed at the actor; false
    /// when the actor's layer is not an interactive layer.
    bool aimAtActorLayer(G& g, Actor& a);
    /// Redraws the tile layers that the camera moved over, or all when a tile changed.
    void redrawTiles();
};

}  // namespace plindex
