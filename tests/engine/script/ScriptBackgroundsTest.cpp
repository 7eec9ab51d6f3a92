// Script statics of the colour layer and of background layers.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;

namespace {

/// The actor scene (tile layer 7) with an image background resource "Sky" (ID 30) and a
/// background layer "Far" showing it.
class ScriptBackgrounds : public actortest::ActorTest {
protected:
    // Made in addLayers and kept here, so tests can inspect the object that scripts reach by the
    // name "Far".
    core::Ref<BackgroundLayer> far;

    void addLayers(ObjectTable<RegularLayer>& layers) override {
        // The resource is entered in Data first, because the layer refers to it only by its ID,
        // 30.
        sky = imageBackground(30, "Sky", 0xFF0000FFu);
        far = std::make_shared<BackgroundLayer>(2, "Far", 1, 0, 0, 1, "normal", 30, false);
        layers.set(far->ID, far);
    }

    core::Ref<ImageBackground> imageBackground(int id, const std::string& name, uint32_t color) {
        auto bg = std::make_shared<ImageBackground>(id, -1, name, std::vector<int>{100}, 0, 0, false);
        bg->img = std::make_shared<platform::BitmapData>(8, 8, true, color);
        bg->frames = {bg->img};
        // Entered under both ID and name. The name map keeps one entry per name, so a second
        // background of the same name takes it over, while the first stays under its ID.
        Data::get()->resources.set(id, bg);
        Data::get()->resourceMap->set(name, core::Value(bg));
        return bg;
    }
    /// The colour layer drawn over the stage.
    std::shared_ptr<platform::BitmapData> colorLayerPicture() {
        // Starts fully transparent, so a pixel of 0 means that the colour layer drew nothing
        // there.
        auto out = std::make_shared<platform::BitmapData>(Engine::screenWidth, Engine::screenHeight, true, 0);
        out->draw(*engine->colorLayer);
        return out;
    }
    /// The image a background layer shows now.
    static std::shared_ptr<platform::BitmapData> shown(const BackgroundLayer& l) {
        // A tiled background shows its image through a ScrollingBitmap child, any other through
        // its own bitmap. The result is null when the layer has neither.
        if (auto s = std::dynamic_pointer_cast<ScrollingBitmap>(l.bgChild)) return s->image1->bitmapData;
        return l.bitmap ? l.bitmap->bitmapData : nullptr;
    }

private:
    core::Ref<ImageBackground> sky;
};

TEST_F(ScriptBackgrounds, ColorBackgroundsFillTheStage) {
    const int bottom = Engine::screenHeight - 1;
    // The value -1 is a colour and not kNoColor: its low 24 bits make white. Without a first
    // colour the second is ignored and the stage stays clear, even though a colour was set just
    // before.
    struct Case {
        int color, second;
        uint32_t top, bottom;  // expected pixels; 0: nothing drawn
    } cases[] = {
        {0x000000, kNoColor, 0xFF000000u, 0xFF000000u},
        {-1, kNoColor, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {0xFF0000, kNoColor, 0xFFFF0000u, 0xFFFF0000u},
        {kNoColor, 0x00FF00, 0, 0},
    };
    for (const Case& c : cases) {
        Script::setColorBackground(0x123456);  // something to clear first
        Script::setColorBackground(c.color, c.second);
        auto pic = colorLayerPicture();
        EXPECT_EQ(pic->getPixel32(0, 0), c.top) << c.color;
        EXPECT_EQ(pic->getPixel32(Engine::screenWidth - 1, bottom), c.bottom) << c.color;
    }
    // Red at the top graded to blue at the bottom.
    Script::setColorBackground(0xFF0000, 0x0000FF);
    auto pic = colorLayerPicture();
    // Pixels are 0xAARRGGBB, so a shift by 16 gives red and the low byte gives blue. Bounds are
    // used instead of exact values because the first and last rows may lie slightly inside the
    // gradient.
    const uint32_t top = pic->getPixel32(5, 0), low = pic->getPixel32(5, bottom);
    EXPECT_GT((top >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(top & 0xFF, 0x10u);
    EXPECT_GT(low & 0xFF, 0xF0u);
    EXPECT_LT((low >> 16) & 0xFF, 0x10u);
}

TEST_F(ScriptBackgrounds, AddedLayersTakeTheNextIDsAndCanBeRemoved) {
    // The scene's largest layer ID is that of tile layer 7, so the new layers get 8 and 9. The
    // last argument is the draw position.
    Script::addBackground("Sky", "Sky 1", 0);
    Script::addBackground("Sky", "Sky 2", 1);
    auto first = std::dynamic_pointer_cast<BackgroundLayer>(Script::getLayer(1, "Sky 1"));
    auto second = std::dynamic_pointer_cast<BackgroundLayer>(Script::getLayer(1, "Sky 2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ID, actortest::kLayerID + 1) << "one above the largest layer ID";
    EXPECT_EQ(second->ID, actortest::kLayerID + 2);
    EXPECT_EQ(first->resourceID, 30);
    EXPECT_EQ(first->scrollFactorX, 0);
    EXPECT_TRUE(first->loaded);
    EXPECT_EQ(engine->layerStack.master->getChildAt(1), second) << "inserted at the given draw positions";
    // Far, Sky 1 and Sky 2.
    EXPECT_EQ(engine->layerStack.backgroundLayers->length(), 3);

    auto image = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF00FF00u);
    Script::addBackgroundFromImage(image, false, "Own", 0);
    auto own = std::dynamic_pointer_cast<BackgroundLayer>(Script::getLayer(1, "Own"));
    ASSERT_TRUE(own);
    // A layer made from an image has no resource and carries -1. The next check compares pointers:
    // the layer shows the very image passed in, not a copy.
    EXPECT_EQ(own->resourceID, -1);
    EXPECT_EQ(shown(*own), image);

    // With 0 as first argument the layer is looked up by its ID written as text, with 1 by its
    // name.
    Script::removeBackground(0, std::to_string(actortest::kLayerID));  // a tile layer: stays
    EXPECT_EQ(Script::getLayer(0, std::to_string(actortest::kLayerID)), layer);
    Script::removeBackground(1, "Sky 1");
    Script::removeBackground(1, "Nothing");
    EXPECT_FALSE(Script::getLayer(1, "Sky 1"));
    EXPECT_FALSE(first->parent());
    // Own had raised the count to four, and of the three removals only the one of Sky 1 took
    // effect.
    EXPECT_EQ(engine->layerStack.backgroundLayers->length(), 3);
}

TEST_F(ScriptBackgrounds, AddBackgroundRefusesUnknownNamesAndOtherKinds) {
    // A name that exists but belongs to a sprite, so the refusal has to come from the kind of
    // resource and not from the lookup.
    Data::get()->resourceMap->set("Hero", core::Value(sprite));
    const int layers = engine->layerStack.master->numChildren();
    core::LogCapture log;
    Script::addBackground("Nowhere", "A", 0);
    Script::addBackground("Hero", "B", 0);
    Script::addBackgroundFromImage(nullptr, true, "C", 0);
    EXPECT_EQ(engine->layerStack.master->numChildren(), layers);
    // One entry for each refused call, the null image included.
    ASSERT_EQ(log.texts().size(), 3u);
    EXPECT_EQ(log.texts()[0], "Script:0: addBackground: no resource named \"Nowhere\"");
    EXPECT_EQ(log.texts()[1], "Script:0: addBackground: resource \"Hero\" is no image background");
}

TEST_F(ScriptBackgrounds, ASceneBackgroundWithoutItsResourceSaysWhichLayerAndScene) {
    auto layers = std::make_shared<ObjectTable<RegularLayer>>();
    // No resource has ID 99. The layer stores only the number, so it can be built here, and the
    // trouble shows when scene 2 is loaded.
    layers->set(4, std::make_shared<BackgroundLayer>(4, "Gone", 0, 0, 0, 1, "normal", 99, false));
    scenes->facts_[2].layers = layers;
    core::LogCapture log;
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    frame(10);
    // The switch takes effect as frames run. Stopping here if it has not happened keeps a missing
    // warning from being blamed on the layer.
    ASSERT_EQ(engine->scene->ID, 2);
    const std::vector<std::string> said = log.texts();
    // Other entries may come first, so the general warning is searched for; the detailed one has
    // to follow it directly. The second assert makes sure there is a next entry before it is read.
    const auto warning = std::find(said.begin(), said.end(), "BackgroundLayer:0: Warning: Could not load a background. Ignoring...");
    ASSERT_NE(warning, said.end());
    ASSERT_NE(warning + 1, said.end());
    EXPECT_EQ(warning[1], "BackgroundLayer:1: Background layer 4 (Gone) of scene 2 (Scene 2, assets/data/scene-2.xml): "
                          "it names background 99, which the game does not define");
}

TEST_F(ScriptBackgrounds, ScrollSpeedsFactorsAndImages) {
    auto image = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF00FF00u);
    // Passing true tiles the image, which puts a ScrollingBitmap into the layer's bgChild; the
    // helper below gives null for a layer without one.
    Script::addBackgroundFromImage(image, true, "Tiled 1", 0);
    Script::addBackgroundFromImage(image, true, "Tiled 2", 0);
    auto scrolling = [](const std::string& name) {
        auto l = std::dynamic_pointer_cast<BackgroundLayer>(Script::getLayer(1, name));
        return std::dynamic_pointer_cast<ScrollingBitmap>(l->bgChild);
    };
    ASSERT_TRUE(scrolling("Tiled 1") && scrolling("Tiled 2"));
    // The ID -1 reaches both tiled layers at once, while the call by name after it changes only
    // Tiled 2.
    Script::setScrollSpeedForBackground(0, "-1", 3, 0);
    EXPECT_EQ(scrolling("Tiled 1")->xVelocity, 3);
    EXPECT_EQ(scrolling("Tiled 2")->xVelocity, 3);
    Script::setScrollSpeedForBackground(1, "Tiled 2", 5, 1);
    EXPECT_EQ(scrolling("Tiled 1")->xVelocity, 3);
    EXPECT_EQ(scrolling("Tiled 2")->yVelocity, 1);

    Script::setScrollFactorForLayer(0, std::to_string(actortest::kLayerID), 0.25, 0.75);
    EXPECT_EQ(layer->scrollFactorX, 0.25);
    EXPECT_EQ(layer->scrollFactorY, 0.75);
    // For a tiled background the factor also reaches the scrolling bitmap, as its parallax.
    Script::setScrollFactorForLayer(1, "Tiled 1", 0.5, 0.5);
    EXPECT_EQ(scrolling("Tiled 1")->parallaxX, 0.5);
    Script::setScrollFactorForLayer(1, "Nothing", 2, 2);  // unknown: ignored

    auto green = std::make_shared<platform::BitmapData>(8, 8, true, 0xFF00FF00u);
    Script::changeBackgroundImage(1, "Far", green);
    EXPECT_EQ(shown(*far), green);
    Script::changeBackgroundImage(1, "Far", nullptr);
    EXPECT_EQ(shown(*far), green) << "a null image changes nothing";
}

TEST_F(ScriptBackgrounds, ChangeBackgroundShowsTheLastOfThatName) {
    // Both backgrounds stay registered by ID, but the name now leads to 32, the one entered last.
    imageBackground(31, "Dusk", 0xFF111111u);
    auto later = imageBackground(32, "Dusk", 0xFF222222u);
    Script::changeBackground(1, "Far", "Dusk");
    EXPECT_EQ(far->resourceID, 32);
    EXPECT_EQ(shown(*far), later->img);
    Script::changeBackground(1, "Far", "Nothing");
    EXPECT_EQ(far->resourceID, 32) << "no such background: nothing changes";
    Script::changeBackground(0, std::to_string(actortest::kLayerID), "Dusk");  // a tile layer: nothing
}

TEST_F(ScriptBackgrounds, ReachableByName) {
    core::Registry::callStatic("com.plindex.behavior.Script", "addBackground",
                               std::vector<core::Value>{core::Value("Sky"), core::Value("Named"), core::Value(0)});
    EXPECT_TRUE(Script::getLayer(1, "Named"));
    // Only the first colour is passed, so the call relies on the default for the second.
    core::Registry::callStatic("com.plindex.behavior.Script", "setColorBackground",
                               std::vector<core::Value>{core::Value(0xFF0000)});
    EXPECT_EQ(colorLayerPicture()->getPixel32(0, 0), 0xFFFF0000u) << "the second colour defaults to none";
}

}  // namespace
