// Layer bookkeeping at a scene load and the draw pass over layers, actors and tiles.
#include "core/Registry.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/G.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Graphics.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using core::Value;
using enginetest::EngineTest;

namespace {
using Table = ObjectTable<RegularLayer>;
// Builds small scenes out of tile and background layers and checks what the engine does with them
// at a scene load, in the draw pass and when layers change at run time. The scene tests fill a
// scene's layer table through the fixture, call start() to load it, then run frames or call engine
// and layer stack methods and read the bookkeeping back. An order given to these helpers counts
// from the front, while the loaded scene counts draw positions from the back. The last test needs
// no engine and works on one layer's child sprites.
core::Ref<Layer> tiles(int id, int order) {
    return std::make_shared<Layer>(id, "Layer " + std::to_string(id), order, 1, 1, 1, "normal", nullptr);
}
core::Ref<BackgroundLayer> backdrop(int id, int order) {
    return std::make_shared<BackgroundLayer>(id, "Back " + std::to_string(id), order, 0.5, 0.5, 1, "normal",
                                             9, false);
}
}  // namespace

class LayersTest : public EngineTest {
protected:
    /// Gives scene `id` these layers.
    std::shared_ptr<Table> layersOf(int id, std::vector<core::Ref<RegularLayer>> ls) {
        // Layers are keyed by their own ID, which is also how engine calls find them later. The
        // table has to be in place before the scene is loaded, so tests call this ahead of start()
        // or switchScene().
        auto t = std::make_shared<Table>();
        for (auto& l : ls) t->set(l->ID, l);
        scenes->facts_[id].layers = t;
        return t;
    }
};

// With four layers the load turns each order around as 3 - order: front 0 becomes 3, upper 1
// becomes 2, lower 2 becomes 1 and back 3 becomes 0. The same layer objects are changed in place,
// so the test can read the new orders from its own references.
TEST_F(LayersTest, DrawOrdersRunBackToFront) {
    auto front = backdrop(10, 0), back = backdrop(13, 3);
    auto upper = tiles(11, 1), lower = tiles(12, 2);
    layersOf(1, {front, upper, lower, back});
    start();
    EXPECT_EQ(back->order, 0);
    EXPECT_EQ(lower->order, 1);
    EXPECT_EQ(upper->order, 2);
    EXPECT_EQ(front->order, 3);
    // Background layers take up draw positions but are passed over when the bottom, middle and top
    // layers are chosen. So the bottom is 1, not 0, and the top is 2, not 3.
    EXPECT_EQ(engine->layerStack.bottomLayer, 1);
    EXPECT_EQ(engine->layerStack.middleLayer, 2) << "the interactive layer seen at k = 1, half of 2";
    EXPECT_EQ(engine->layerStack.topLayer, 2);
    ASSERT_EQ(engine->layerStack.master->numChildren(), 4);
    EXPECT_EQ(engine->layerStack.master->getChildAt(0), back);
    EXPECT_EQ(engine->layerStack.master->getChildAt(3), front);
    EXPECT_TRUE(back->loaded && front->loaded);
    EXPECT_EQ(engine->layerStack.defaultGroup, upper->actorContainer);
    // The table is keyed by layer ID, here 12, and not by draw position. Both sides are brought to
    // a plain object pointer so that identity is compared.
    EXPECT_EQ(engine->layerStack.actorsPerLayer->table.get(12).object().get(),
              static_cast<core::Object*>(lower->actorContainer.get()));
    EXPECT_EQ(engine->layerStack.interactiveLayers->length(), 2);
    EXPECT_EQ(engine->layerStack.backgroundLayers->length(), 2);
    EXPECT_TRUE(engine->layerStack.layersByName->get("Back 13").object());
    EXPECT_FALSE(lower->tiles->gridActor.lock()) << "with physics on no tile grid is built";
    EXPECT_EQ(engine->getBottomLayer(), 12) << "layer IDs, not draw positions";
    EXPECT_EQ(engine->getMiddleLayer(), 11);
    EXPECT_EQ(engine->getTopLayer(), 11);
    EXPECT_EQ(engine->camera->layerID, upper->ID) << "the camera sits on the top layer";
}

// With one interactive layer, half the count rounds down to index 0, so all three positions fall
// on the same layer.
TEST_F(LayersTest, OneInteractiveLayerIsBottomMiddleAndTop) {
    layersOf(1, {tiles(5, 0)});
    start();
    EXPECT_EQ(engine->layerStack.bottomLayer, 0);
    EXPECT_EQ(engine->layerStack.middleLayer, 0);
    EXPECT_EQ(engine->layerStack.topLayer, 0);
}

TEST_F(LayersTest, DefaultGroupFallsBackToAPlainLayerOnlyWhenNoneWasEverLoaded) {
    layersOf(1, {backdrop(1, 0)});
    auto interactive = tiles(3, 0);
    layersOf(2, {interactive});
    start();
    ASSERT_TRUE(engine->layerStack.defaultGroup);
    // An interactive layer would have supplied its actorContainer as the group. The cast tells the
    // two apart, and the parent check shows that the fallback is really on display.
    EXPECT_TRUE(std::dynamic_pointer_cast<RegularLayer>(engine->layerStack.defaultGroup)) << "the fallback plain layer";
    EXPECT_EQ(engine->layerStack.defaultGroup->parent(), engine->layerStack.master.get());
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    EXPECT_EQ(engine->layerStack.defaultGroup, interactive->actorContainer);
    // Scene 1 has only a background layer, so nothing replaces the group. The fallback is made
    // only when no group is set, and by now scene 2 has set one.
    engine->switchScene(1, nullptr, nullptr);
    frame(10);
    EXPECT_EQ(engine->layerStack.defaultGroup, interactive->actorContainer) << "kept from the earlier scene";
}

TEST_F(LayersTest, ScrollFactorsAndLayerPositions) {
    auto l = tiles(4, 0);
    layersOf(1, {l});
    start();
    // A null y factor means that x is used for both axes. The next call passes a real 0, which
    // must not be taken for null: y becomes 0.
    engine->setScrollFactor(4, 0.5, Value());
    EXPECT_EQ(l->scrollFactorX, 0.5);
    EXPECT_EQ(l->scrollFactorY, 0.5);
    engine->setScrollFactor(4, 0.5, Value(0));
    EXPECT_EQ(l->scrollFactorY, 0);
    engine->setScrollFactor(99, 2, Value());  // no such layer: ignored

    // The wider scene gives the camera room to move. Clearing acc keeps time left over from
    // start() from affecting how far the next frame steps.
    Engine::sceneWidth = 2000;
    engine->moveCamera(500, 0);
    engine->acc = 0;
    frame(11);
    // The expected value is read from the camera itself, so the check holds wherever the camera
    // ended up. The 0.5 is the x scroll factor set above.
    EXPECT_DOUBLE_EQ(l->x, 0.5 * Engine::cameraX) << "every layer follows the camera in each step";
}

TEST_F(LayersTest, DrawPassAimsTheContextAtEachDrawingActorsLayer) {
    auto l = tiles(2, 0);
    layersOf(1, {l});
    start();
    auto quiet = std::make_shared<Actor>();
    quiet->ID = 1;
    quiet->layerID = 2;
    quiet->whenDrawingListeners = core::Array::make();
    engine->actorTables.allActors->set(1, quiet);
    // The flag starts out true, so it must be cleared first or the check after the frame could not
    // show that the layer was left alone.
    l->drawnOn = false;  // a new layer counts as drawn on
    frame(1);
    EXPECT_FALSE(l->drawnOn) << "an actor without when-drawing listeners touches nothing";

    auto smooth = std::make_shared<Actor>();
    smooth->ID = 2;
    smooth->layerID = 2;
    smooth->smoothMove = true;
    smooth->drawX = 100;
    // An odd width shows the rounding: half of 31 is floored to 15, so the context's x is 100 - 15
    // = 85 before scaling.
    smooth->cacheWidth = 31;
    std::vector<double> xs;
    smooth->whenDrawingListeners->push(recorder("smooth", [&](std::span<const Value> a) {
        auto g = a[0].as<G>();
        // The value is kept and checked after the frame. The size check there also catches a
        // listener that never ran or ran twice.
        xs.push_back(g->x);
        EXPECT_TRUE(g->drawActor);
        EXPECT_EQ(g->graphics, l->overlay->graphicsRef());
        EXPECT_EQ(g->actor, smooth);
    }));
    auto lost = std::make_shared<Actor>();
    lost->ID = 3;
    // No layer has ID 77, so there is no overlay to aim at. The listener must not run at all, and
    // "lost" must stay out of the events.
    lost->layerID = 77;
    lost->whenDrawingListeners->push(recorder("lost"));
    engine->actorTables.allActors->set(2, smooth);
    engine->actorTables.allActors->set(3, lost);
    // The scene's own listeners run after those of the actors. The context must be off the last
    // actor by then: drawActor is false, x is back at 0 and the graphics are the transition
    // layer's.
    engine->whenDrawingListeners->push(recorder("scene", [&](std::span<const Value> a) {
        auto g = a[0].as<G>();
        EXPECT_FALSE(g->drawActor);
        EXPECT_EQ(g->graphics, engine->transitionLayer->graphicsRef());
        EXPECT_EQ(g->x, 0);
    }));
    frame(1);
    EXPECT_EQ(events, (std::vector<std::string>{"smooth", "scene"}))
        << "an actor on no scene layer is skipped";
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_DOUBLE_EQ(xs[0], Engine::SCALE * 85) << "100 - floor(31 / 2)";
    EXPECT_TRUE(l->drawnOn);
}

TEST_F(LayersTest, DeadHudActorsLeaveTheHudTableInTheNextFrame) {
    start();
    auto alive = std::make_shared<Actor>();
    alive->ID = 1;
    auto dead = std::make_shared<Actor>();
    dead->ID = 2;
    engine->actorTables.hudActors->set(1, alive);
    engine->actorTables.hudActors->set(2, dead);
    // Setting key 2 again gives the table a second entry for the same actor, so a removal that
    // stopped at the first match would leave one behind.
    engine->actorTables.hudActors->set(2, dead);
    dead->dead = true;
    frame(1);
    EXPECT_TRUE(engine->actorTables.hudActors->exists(1));
    EXPECT_FALSE(engine->actorTables.hudActors->exists(2)) << "both of its entries are gone";
}

TEST_F(LayersTest, TilesRedrawOnlyWhenTheViewCrossesATileOrATileAnimates) {
    auto l = tiles(2, 0);
    l->tileWidth = l->tileHeight = 32;
    layersOf(1, {l});
    start();
    // Loading the scene may already have drawn tiles, so later counts are compared with this one
    // and not with 0.
    const int before = l->tiles->draws;
    engine->acc = 0;
    frame(11);
    EXPECT_EQ(l->tiles->draws, before) << "a still camera redraws nothing";
    Engine::sceneWidth = 4000;
    // The view is centred on the camera, with 240 and 160 as its half sizes: 240 - 280 = -40, and
    // -40 / 32 = -1.25 floors to column -2. The y offset stays 0 throughout, so only columns
    // change.
    engine->moveCamera(240 + 40, 160);  // view offset -40: tile column -2 of 32-pixel tiles
    frame(10);
    EXPECT_EQ(l->tiles->draws, before + 1);
    EXPECT_EQ(l->tiles->lastX, -40);
    // The offset is now -50, and -50 / 32 = -1.56 still floors to -2, so the tiles already drawn
    // serve.
    engine->moveCamera(240 + 50, 160);
    frame(10);
    EXPECT_EQ(l->tiles->draws, before + 1) << "moving within the same tile column";
    // The offset is -70, and -70 / 32 = -2.19 floors to -3: a new column, so one redraw.
    engine->moveCamera(240 + 70, 160);
    frame(10);
    EXPECT_EQ(l->tiles->draws, before + 2);
    // The flag forces a redraw though the camera stands still. The draw clears it, otherwise every
    // later frame would redraw too.
    engine->layerStack.tileUpdated = true;
    frame(1);
    EXPECT_EQ(l->tiles->draws, before + 3);
    EXPECT_FALSE(engine->layerStack.tileUpdated);
}

TEST_F(LayersTest, WithoutPhysicsEachInteractiveLayerMountsItsGrid) {
    // The mode has to be set before start(), since the load decides then whether to make a physics
    // world or mount the grids. It outlives the engine's scene, so the test puts it back to 0 at
    // the end.
    enginetest::TestSettings_physicsMode(1);
    auto l = tiles(2, 0);
    l->tiles->grid = std::make_shared<Grid>(64, 64, 32, 32);
    auto gridless = tiles(3, 1);
    layersOf(1, {l, gridless});
    start();
    EXPECT_TRUE(Engine::NO_PHYSICS);
    ASSERT_TRUE(l->tiles->gridActor.lock());
    EXPECT_EQ(l->tiles->gridActor.lock()->_mask, l->tiles->grid) << "the layer's grid is the terrain's mask";
    EXPECT_FALSE(gridless->tiles->gridActor.lock()) << "a layer without a collision grid is not mounted";
    EXPECT_FALSE(engine->physicsBridge.world);

    // A grid written by name is the terrain's mask from then on; null leaves it the one it has.
    auto other = std::make_shared<Grid>(64, 64, 32, 32);
    core::Registry::set(*l->tiles, "grid", core::Value(other));
    EXPECT_EQ(l->tiles->gridActor.lock()->_mask, other);
    // Null clears the layer's own field but is not passed on, so from here the field and the
    // terrain's mask differ.
    core::Registry::set(*l->tiles, "grid", core::Value());
    EXPECT_EQ(l->tiles->grid, nullptr);
    EXPECT_EQ(l->tiles->gridActor.lock()->_mask, other);
    enginetest::TestSettings_physicsMode(0);
}

TEST_F(LayersTest, LayersAddedAndRemovedAtRunTimeKeepTheTablesInStep) {
    auto back = backdrop(0, 2);
    auto lower = tiles(1, 1), upper = tiles(5, 0);
    layersOf(1, {back, lower, upper});
    start();
    LayerStack& s = engine->layerStack;
    // The IDs are 0, 1 and 5, so the next is 5 + 1 = 6; the free 2 to 4 are not used.
    EXPECT_EQ(s.getNextLayerID(), 6) << "one above the largest ID, gaps ignored";

    // A background layer in front of everything, a tile layer between the two tile layers.
    auto front = backdrop(s.getNextLayerID(), 3);
    // The index is a draw position counted from the back, unlike the orders in a scene's table.
    // Three layers hold 0 to 2, so 3 appends.
    s.insertLayer(front, 3);
    auto middle = tiles(s.getNextLayerID(), 2);
    // Position 2 belonged to upper, which moves to 3 and pushes front to 4.
    s.insertLayer(middle, 2);
    EXPECT_EQ(middle->ID, 7);
    ASSERT_EQ(s.master->numChildren(), 5);
    const std::vector<core::Ref<RegularLayer>> drawn = {back, lower, middle, upper, front};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.master->getChildAt(i), drawn[size_t(i)]) << i;
        EXPECT_EQ(s.layersToDraw->table.get(i).object(), drawn[size_t(i)]) << i;
        EXPECT_EQ(drawn[size_t(i)]->order, i) << "orders follow the draw positions";
    }
    EXPECT_EQ(s.bottomLayer, 1);
    EXPECT_EQ(s.middleLayer, 2) << "the second of three tile layers";
    EXPECT_EQ(s.topLayer, 3);
    EXPECT_EQ(s.getLayer(0, "7"), middle);
    EXPECT_EQ(s.getLayer(1, "Back 6"), front);
    EXPECT_EQ(s.backgroundLayers->length(), 2);
    EXPECT_EQ(s.interactiveLayers->length(), 3);
    auto a = std::make_shared<Actor>();
    // Capturing starts before the move, so an empty log shows that the new layer was found without
    // complaint.
    core::LogCapture log;
    engine->moveActorToLayer(a, 7);
    EXPECT_EQ(a->parent(), middle->actorContainer.get()) << "a new tile layer takes actors at once";
    EXPECT_TRUE(log.lines().empty());

    s.removeLayer(back);
    s.removeLayer(middle);
    s.removeLayer(middle);  // twice: nothing more happens
    ASSERT_EQ(s.master->numChildren(), 3);
    EXPECT_EQ(s.master->getChildAt(0), lower);
    EXPECT_EQ(lower->order, 0);
    // Three layers remain of five, so the keys must be 0 to 2. A stale 3 or 4 would still lead the
    // draw pass to a removed layer.
    EXPECT_EQ(s.layersToDraw->table.size(), 3u) << "no key past the last layer";
    EXPECT_EQ(s.bottomLayer, 0);
    EXPECT_EQ(s.topLayer, 1);
    EXPECT_FALSE(s.getLayer(0, "7"));
    EXPECT_FALSE(s.getLayer(1, "Back 0"));
    EXPECT_EQ(s.backgroundLayers->length(), 1);
    EXPECT_EQ(s.interactiveLayers->length(), 2);
    EXPECT_EQ(a->parent(), middle->actorContainer.get()) << "its actors leave the display with the layer";
    // The IDs left are 1, 5 and 6, so 7, freed by the removed layer, is handed out again.
    EXPECT_EQ(s.getNextLayerID(), 7);

    // Three layers are left, so 9 is out of range. The refusal comes before anything is added, as
    // the child count shows.
    EXPECT_THROW(s.insertLayer(backdrop(8, 0), 9), core::ScriptError) << "an index past the layers";
    EXPECT_EQ(s.master->numChildren(), 3);
}

// The layer counts, draw positions and moves that scripts reach by name on the engine.
TEST_F(LayersTest, LayerCountsAndDrawPositionsByName) {
    // The five layers load as 4 - order: back 0, lower 1, middle 2, upper 3 and front 4.
    auto back = backdrop(13, 4), middle = backdrop(14, 2), front = backdrop(10, 0);
    auto lower = tiles(12, 3), upper = tiles(11, 1);
    layersOf(1, {back, lower, middle, upper, front});
    start();
    auto call = [&](const char* name, std::vector<Value> args) { return core::Registry::call(*engine, name, args); };
    EXPECT_EQ(call("getNumberOfLayers", {}).toInt(), 5);

    for (int i = 0; i < 2; ++i) {
        auto a = std::make_shared<Actor>();
        engine->moveActorToLayer(a, 12);
    }
    // A refType of 0 reads ref as a layer ID in text form, and 1 reads it as a layer name.
    // Background layers and unknown references both count 0 actors and raise no error.
    struct Count {
        int refType;
        const char* ref;
        int actors;
    };
    for (Count c : {Count{0, "12", 2}, Count{1, "Layer 12", 2}, Count{0, "11", 0}, Count{0, "13", 0},
                    Count{0, "99", 0}, Count{1, "nothing", 0}})
        EXPECT_EQ(call("getNumberOfActorsWithinLayer", {c.refType, c.ref}).toInt(), c.actors) << c.ref;

    EXPECT_EQ(call("getOrderOfLayer", {0, "11"}).toInt(), 3);
    EXPECT_EQ(call("getOrderOfLayer", {1, "Back 13"}).toInt(), 0);
    EXPECT_EQ(call("getOrderOfLayer", {0, "99"}).toInt(), -1) << "no such layer";

    // The position is clamped to 0. Upper goes from 3 to 0 and those below it shift up by one,
    // which takes lower from 1 to 2 and makes upper the bottom interactive layer.
    call("moveLayerToOrder", {0, "11", -5});
    EXPECT_EQ(engine->layerStack.master->getChildAt(0), upper) << "below 0 is the back";
    EXPECT_EQ(call("getOrderOfLayer", {0, "11"}).toInt(), 0);
    EXPECT_EQ(lower->order, 2);
    EXPECT_EQ(engine->getBottomLayer(), 11);
    EXPECT_EQ(engine->getTopLayer(), 12);

    // 99 is clamped to the last position, 4. Background layers are passed as well, so lower ends
    // in front of them all.
    call("moveLayerToOrder", {1, "Layer 12", 99});
    EXPECT_EQ(engine->layerStack.master->getChildAt(4), lower) << "past the last is the front";
    EXPECT_EQ(call("getOrderOfLayer", {0, "12"}).toInt(), 4);
    call("moveLayerToOrder", {0, "99", 0});  // no such layer: nothing moves
    EXPECT_EQ(engine->layerStack.master->getChildAt(0), upper);
    EXPECT_EQ(call("getNumberOfLayers", {}).toInt(), 5);

    // The actor moves reach the same layers by name.
    auto a = std::make_shared<Actor>();
    engine->moveActorToLayer(a, 11);
    // Bringing an actor to the front changes its layer: it goes to the top interactive layer,
    // which is 12 since the moves above.
    call("bringToFront", {Value(a)});
    EXPECT_EQ(a->layerID, 12);
    call("moveToLayer", {Value(a), 1, "Layer 11"});
    EXPECT_EQ(a->layerID, 11);
    // An ID in text form may be hexadecimal: 0x0B is 11.
    EXPECT_EQ(call("getLayer", {0, "0x0B"}).object(), upper);
}

// A layer's part written by name shows as its child in the old part's place; the layer itself, or
// a sprite holding the layer, is refused as a part, and a part cannot take the layer in.
TEST(LayerParts, PartsByNameKeepTheLayerOutOfThemselves) {
    using core::Registry;
    const Value layer = Registry::create("com.plindex.models.scene.Layer",
                                         std::vector<Value>{1, "Main", 0, 1.0, 1.0, 1.0, "normal", Value()});
    auto& l = *layer.as<Layer>();
    // The layer sits in a tile layer that sits in a sprite: both hold it.
    const auto tileHolder = std::make_shared<TileLayer>(2, 0, nullptr, 0, 0);
    const auto holder = std::make_shared<platform::Sprite>();
    tileHolder->addChild(layer.as<platform::DisplayObject>());
    holder->addChild(tileHolder);
    for (const char* part : {"tiles", "underActors", "overActors", "actorContainer", "overlay", "bitmapOverlay"}) {
        SCOPED_TRACE(part);
        const bool tiles = std::string(part) == "tiles";
        // The tiles part takes a tile layer, so only tileHolder, the layer's direct parent, can be
        // tried there. The other parts try the layer itself and holder, its grandparent, which
        // shows that the check climbs the whole parent chain.
        for (const Value& bad : tiles ? std::vector<Value>{Value(tileHolder)} : std::vector<Value>{layer, Value(holder)}) {
            try {
                Registry::set(*layer.object(), part, bad);
                ADD_FAILURE() << "no refusal";
            } catch (const core::ScriptError& e) {
                EXPECT_EQ(e.what(), std::string("Layer.") + part + ": a layer's part cannot be the layer or hold it");
            }
        }
    }
    const auto old = l.underActors;
    // The index is read before the swap, because the new part must take over the old one's place
    // in the drawing order and not go to the end.
    const int at = l.getChildIndex(old);
    const auto next = std::make_shared<platform::Sprite>();
    Registry::set(*layer.object(), "underActors", Value(next));
    EXPECT_EQ(l.underActors, next);
    EXPECT_EQ(l.getChildIndex(next), at);
    EXPECT_EQ(old->parent(), nullptr);
    // The cycle is refused from the other side too: next is now a child of the layer, so adding
    // the layer to it would make each hold the other.
    EXPECT_THROW(next->addChild(layer.as<platform::DisplayObject>()), core::ScriptError);
}
