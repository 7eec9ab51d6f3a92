// Script statics that put images on screen, on a running engine with one actor layer.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "engine/models/Font.h"
#include "platform/display/Bitmap.h"
#include "platform/tween/Tweener.h"
#include "tests/engine/actor/ActorFixture.h"

using plindex::BitmapWrapper;
using plindex::Engine;
using plindex::Script;

namespace {

// Images are attached to an actor, the HUD or a layer of the running scene, and the results are
// read from the display tree: parent, child order and position. Positions go in as scene units and
// are stored on the wrapper as pixels, so Engine::SCALE has to be set before an image is attached.
// Some tests also reach the engine by name through core::Registry, as a script would, and clear or
// replace values behind the statics. The rest cover copies of actor frames, loading from the data
// folder and drawing text into a bitmap.
class ScriptImages : public actortest::ActorTest {
protected:
    void TearDown() override {
        // The scale is put back here, and the base teardown has to be called by hand because this
        // override replaces it.
        Engine::SCALE = 1;
        ActorTest::TearDown();
    }
    // Gives a fresh image that has no parent yet, so each test decides where it is attached.
    static core::Ref<BitmapWrapper> wrapper(int w = 4, int h = 4) {
        auto bmp = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(w, h));
        return std::make_shared<BitmapWrapper>(bmp);
    }
};

TEST_F(ScriptImages, AttachedToAnActorTheImageSitsOnItsFrameAtScaleOneAndTwo) {
    for (double scale : {1.0, 2.0}) {
        Engine::SCALE = scale;
        auto actor = spawn(2);
        const double w = actor->getWidth(), h = actor->getHeight();
        ASSERT_GT(w, 0);
        auto front = wrapper(), back = wrapper();
        Script::attachImageToActor(front, actor, 3, 4);
        // BACK puts the image at child index 0, under the actor's own picture. Without it the
        // image goes on top as the last child.
        Script::attachImageToActor(back, actor, 3, 4, Script::BACK);
        // Minus half the actor's size times the scale squared, plus the scaled offset.
        EXPECT_DOUBLE_EQ(front->imgX, 3 * scale - w * scale * scale / 2) << scale;
        // As an example, an actor 20 high at scale 2 with offset 4 gives 4 * 2 - 20 * 4 / 2 = -32,
        // while at scale 1 it gives 4 - 10 = -6.
        EXPECT_DOUBLE_EQ(front->imgY, 4 * scale - h * scale * scale / 2) << scale;
        EXPECT_EQ(front->parent(), actor.get());
        EXPECT_EQ(Script::getOrderForImage(back), 0);
        EXPECT_EQ(Script::getOrderForImage(front), actor->numChildren() - 1);
        ASSERT_EQ(actor->attachedImages->length(), 2);

        // Removal has to take the image out of both the display tree and the actor's list. The
        // list must then hold the other image alone.
        Script::removeImage(front);
        EXPECT_EQ(front->parent(), nullptr);
        ASSERT_EQ(actor->attachedImages->length(), 1);
        EXPECT_EQ(actor->attachedImages->items[0].object(), back);
        // With either the image or the actor missing nothing is attached, so the count stays at 1.
        Script::attachImageToActor(nullptr, actor, 0, 0);
        Script::attachImageToActor(front, nullptr, 0, 0);
        EXPECT_EQ(actor->attachedImages->length(), 1);

        core::Registry::set(*actor, "attachedImages", core::Value());
        Script::attachImageToActor(front, actor, 0, 0);
        ASSERT_TRUE(actor->attachedImages) << "a list cleared by name is made again";
        // The new list starts empty, so the single entry is the image attached just now. The
        // earlier one is not put back in.
        EXPECT_EQ(actor->attachedImages->length(), 1);
    }
}

TEST_F(ScriptImages, AFrameScaledByNamePastAnyImageSizeCopiesToOnePixel) {
    auto actor = spawn(2);
    ASSERT_TRUE(actor->currAnimation);
    // Converting such values to an int is undefined in C++, and NaN also fails every ordered
    // comparison, so a simple limit check can let it through. All three must end up as a valid
    // bitmap of one pixel.
    for (double scale : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        core::Registry::set(*actor->currAnimation, "scaleX", core::Value(scale));
        core::Registry::set(*actor->currAnimation, "scaleY", core::Value(scale));
        const auto frame = actor->getCurrentImage();
        ASSERT_TRUE(frame) << scale;
        EXPECT_EQ(frame->width(), 1) << scale;
        EXPECT_EQ(frame->height(), 1) << scale;
    }
}

TEST_F(ScriptImages, ActorFrameCopiesMatchPixelForPixel) {
    for (double scale : {1.0, 2.0}) {
        Engine::SCALE = scale;
        auto actor = spawn(2);
        auto frame = actor->getCurrentImage();
        ASSERT_TRUE(frame);
        auto copy = Script::getImageForActor(actor);
        ASSERT_TRUE(copy);
        // The copy must be a separate bitmap with equal pixels. The write to its corner further
        // down proves that the two do not share storage.
        EXPECT_NE(copy, frame);
        ASSERT_EQ(copy->width(), frame->width());
        ASSERT_EQ(copy->height(), frame->height());
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x) ASSERT_EQ(copy->getPixel32(x, y), frame->getPixel32(x, y));
        copy->setPixel32(0, 0, 0);
        EXPECT_NE(frame->getPixel32(0, 0), 0u) << "the copy is the script's own";
    }
    EXPECT_EQ(Script::getImageForActor(nullptr), nullptr);
}

TEST_F(ScriptImages, HudLayersOrderAndPosition) {
    Engine::SCALE = 2;
    auto hud = wrapper();
    // Scene position (10, 20) is stored as pixels (20, 40) at scale 2.
    Script::attachImageToHUD(hud, 10, 20);
    EXPECT_EQ(hud->parent(), engine->hudLayer.get());
    EXPECT_EQ(hud->imgX, 20);
    EXPECT_EQ(hud->imgY, 40);

    auto a = wrapper(), b = wrapper(), c = wrapper();
    const std::string id = std::to_string(actortest::kLayerID);
    // The second argument tells how the layer is looked up: 0 takes its ID as text, 1 takes its
    // name.
    Script::attachImageToLayer(a, 0, id, 1, 1);
    Script::attachImageToLayer(b, 1, "Actors", 1, 1, Script::MIDDLE);
    Script::attachImageToLayer(c, 0, id, 1, 1, Script::BACK);
    // Of the two images not sent to the back, the one attached later lies higher, so b is at the
    // top index and a just below it.
    const int top = layer->numChildren() - 1;
    EXPECT_EQ(Script::getOrderForImage(c), 0) << "behind the layer's tiles and actors";
    EXPECT_EQ(Script::getOrderForImage(b), top);
    EXPECT_EQ(Script::getOrderForImage(a), top - 1);

    // Moving back from the lowest place changes nothing.
    Script::bringImageBack(c);
    EXPECT_EQ(Script::getOrderForImage(c), 0);
    // An index past the end is ignored and not cut down to the last place, otherwise c would now
    // be on top.
    Script::setOrderForImage(c, 99);
    EXPECT_EQ(Script::getOrderForImage(c), 0);
    Script::bringImageForward(c);
    EXPECT_EQ(Script::getOrderForImage(c), 1);
    Script::bringImagetoFront(c);
    EXPECT_EQ(Script::getOrderForImage(c), top);
    Script::bringImageForward(c);
    EXPECT_EQ(Script::getOrderForImage(c), top);
    Script::bringImageToBack(c);
    EXPECT_EQ(Script::getOrderForImage(c), 0);
    // An image without a parent has no order, and neither has null. Both give -1, which cannot be
    // mistaken for a real index.
    EXPECT_EQ(Script::getOrderForImage(wrapper()), -1);
    EXPECT_EQ(Script::getOrderForImage(nullptr), -1);

    // The capture starts just before the failing call, so the one line it holds is the report
    // about the unknown layer.
    core::LogCapture log;
    auto lost = wrapper();
    Script::attachImageToLayer(lost, 1, "no such layer", 0, 0);
    EXPECT_EQ(lost->parent(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);

    // The setter takes scene units, so 7.5 becomes pixel 15. The set_imgX call below takes pixels
    // directly and puts the image at scene x 10.
    Script::setXForImage(a, 7.5);
    EXPECT_EQ(a->imgX, 15);
    a->set_imgX(20);
    // No duration is given, so the default applies, and the 1100 passed to frame outlasts it. The
    // image ends at 20 + 5 * 2 = 30 pixels.
    Script::moveImageBy(a, 5, 0);
    platform::Tweener::shared().update();
    frame(1100);
    EXPECT_DOUBLE_EQ(a->imgX, 30) << "scene x 15 at scale 2";
    a->scaleX = a->scaleY = 3;
    // Without further arguments the image grows to its natural scale of 1 in both directions,
    // again within the default time.
    Script::growImageTo(a);
    frame(1100);
    EXPECT_DOUBLE_EQ(a->scaleX, 1);
    EXPECT_DOUBLE_EQ(a->scaleY, 1);
}

TEST_F(ScriptImages, FiltersAreKeptBySetAndEmptiedByClear) {
    auto img = wrapper();
    // A script gives the sprite filters by name; setting a filter through the static keeps them.
    auto given = core::Array::make({core::Value(Script::createGrayscaleFilter())});
    core::Registry::set(*img, "filters", core::Value(given));
    // Even an empty list passed to the static must not replace the filters that are already there.
    Script::setFilterForImage(img, core::Value(core::Array::make()));
    EXPECT_EQ(core::Registry::get(*img, "filters"), core::Value(given));
    Script::clearFiltersForImage(img);
    // Clearing gives the sprite a new empty array. Emptying the present one in place would also
    // wipe the array the script still holds.
    const core::Value cleared = core::Registry::get(*img, "filters");
    ASSERT_TRUE(cleared.array());
    EXPECT_EQ(cleared.array()->length(), 0);
    EXPECT_EQ(given->length(), 1) << "the script's own array is left as it was";
    Script::clearFiltersForImage(nullptr);
}

TEST_F(ScriptImages, ExternalImagesStayInsideTheDataFolder) {
    core::LogCapture log;
    // The names climb out directly, from within a subfolder, by an absolute path, by the bare
    // parent and with backslashes. Each is refused with one line in the log, which makes five.
    for (const char* name : {"../secret.png", "a/../../b.png", "/etc/passwd", "..", "a\\..\\b.png"})
        EXPECT_EQ(Script::getExternalImage(name), nullptr) << name;
    EXPECT_EQ(log.lines().size(), 5u) << "every refusal is reported";
    // Emptied so that the last check sees only what the next three names report.
    log.clear();
    // No image there, the data folder itself among them, is answered with null alone.
    for (const char* name : {"missing.png", "", "."})
        EXPECT_EQ(Script::getExternalImage(name), nullptr) << name;
    // The text after << is evaluated only when the check fails, so the first entry is read only if
    // there is one.
    EXPECT_TRUE(log.lines().empty()) << log.texts()[0];
}

TEST_F(ScriptImages, TextOnImageDrawsGlyphsAtTheScaledPlaceAndLeavesTheSkipFlagOff) {
    // The font has to be stored first, as the fetch of "default" below looks it up by that name.
    plindex::DefaultFontGenerator::generateAndStoreDefaultFont();
    core::LogCapture quiet;
    auto font = std::make_shared<plindex::Font>(1, -1, "f", false);
    font->font = plindex::BitmapFont::fetch("default");
    font->fontScale = 1;
    Engine::SCALE = 2;
    auto img = std::make_shared<platform::BitmapData>(20, 20, true, 0);
    Script::drawTextOnImage(img, "H", 2, 3, font);
    EXPECT_FALSE(plindex::BitmapFont::skipFlags);
    // Finds the top left corner of all drawn pixels. The start value 99 lies beyond the 20 pixel
    // image, so the first lit pixel always replaces it. The corner is looked at again after the
    // second drawing.
    int lit = 0, minX = 99, minY = 99;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (img->getPixel32(x, y) >> 24) {
                ++lit;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_GT(lit, 4);
    EXPECT_GE(minX, 4) << "nothing left of the scaled position";
    EXPECT_GE(minY, 6);
    // What was drawn is the glyph records in the scratch numbers scripts read by name: position
    // and tile only, from the font's own origin.
    std::vector<double> records;
    // With the flag on, a glyph takes three numbers, hence the size of 3 for one letter. The flag
    // is static and shared by all fonts, so it is switched off again right after the call.
    plindex::BitmapFont::skipFlags = true;
    font->font->render(records, "H", 0, 1, 0, 0, 0, 1, 0, false);
    plindex::BitmapFont::skipFlags = false;
    ASSERT_EQ(records.size(), 3u);
    // Reads the numbers by name, as a script does, and gives an empty list if the static holds no
    // array.
    auto drawn = [] {
        std::vector<double> v;
        auto a = core::Registry::getStatic("com.plindex.behavior.Script", "drawData").as<core::Array>();
        if (a)
            for (const core::Value& n : a->items) v.push_back(n.toFloat());
        return v;
    };
    // The text was drawn at pixel (4, 6), yet the numbers equal those rendered from the origin, so
    // the place on the image is not part of them.
    EXPECT_EQ(drawn(), records);
    // Calls without an image or a font must return without leaving the shared flag switched on.
    Script::drawTextOnImage(nullptr, "H", 0, 0, font);
    Script::drawTextOnImage(img, "H", 0, 0, nullptr);
    EXPECT_FALSE(plindex::BitmapFont::skipFlags);

    // Scratch statics a script cleared by name are made again.
    for (const char* name : {"ma", "drawData"})
        core::Registry::setStatic("com.plindex.behavior.Script", name, core::Value());
    auto again = std::make_shared<platform::BitmapData>(20, 20, true, 0);
    Script::drawTextOnImage(again, "H", 2, 3, font);
    EXPECT_NE(again->getPixel32(minX, minY) >> 24, 0u) << "drawn as before";
    EXPECT_EQ(drawn(), records) << "each call starts the numbers afresh";
    EXPECT_TRUE(Script::ma);
}

}  // namespace
