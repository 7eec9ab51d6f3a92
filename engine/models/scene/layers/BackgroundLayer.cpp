/*
 * Shows a background resource as a scene layer, scrolls it with the camera and steps through its
 * frames. The constructor only finds the model; load must run before anything is displayed, and it
 * picks either a plain bitmap, moved by shifting the layer itself, or a ScrollingBitmap, which
 * does its own scrolling. updatePosition then drives both the movement and, for models with
 * several frames, the animation, which ends in showFrame. reload and loadFromImg change the model
 * and go through load again.
 */
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "core/Registry.h"

#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace plindex {

BackgroundLayer::BackgroundLayer(int ID, std::string layerName, int order, double scrollFactorX,
                                 double scrollFactorY, double opacity, const std::string& blendMode,
                                 int resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
    takeModel(resourceID);
}

void BackgroundLayer::takeModel(int id) {
    // Cleared first, so that each way out without a background, the cast error included, leaves no
    // model from an earlier ID behind.
    model = nullptr;
    if (!Data::instance) return;  // no game data read: nothing to show
    core::Ref<Resource> r = Data::instance->resources.get(id);
    if (!r) return;
    model = std::dynamic_pointer_cast<ImageBackground>(r);
    if (!model) throw core::CastError("resource " + std::to_string(id) + " is not an image background");
}

std::string BackgroundLayer::whyNotLoaded() const {
    std::string where = "Background layer " + std::to_string(ID) + " (" + layerName + ")";
    if (const Engine* e = Engine::engine.get(); e && e->scene)
        where += " of scene " + std::to_string(e->scene->ID) + " (" + e->scene->name + ", assets/data/scene-" +
                 std::to_string(e->scene->ID) + ".xml)";
    const std::string rid = std::to_string(resourceID);
    // load calls this only when the model or its image is missing, so a model found here means
    // that the image is what is lacking.
    if (model) return where + ": background " + rid + " (" + model->name + ") has no image";
    if (resourceID < 0) return where + " names no background";
    return where + ": it names background " + rid + ", which the game does not define";
}

void BackgroundLayer::load() {
    // Set before the check, so the flag says that load has run, not that a background is on
    // display.
    loaded = true;
    if (!model || !model->img) {
        core::log("BackgroundLayer", 0, "Warning: Could not load a background. Ignoring...");
        core::log("BackgroundLayer", 1, whyNotLoaded());
        return;
    }
    bitmap = std::make_shared<platform::Bitmap>(model->img, platform::PixelSnapping::Auto, true);
    bitmap->smoothing = ProjectSettings::getBool("antialias");
    currIndex = 0;
    currTime = 0;
    frameCount = int(model->frames.size());
    isAnimated = frameCount > 1;
    const int sw = core::truncToInt(Engine::screenWidth * Engine::SCALE),
              sh = core::truncToInt(Engine::screenHeight * Engine::SCALE);
    if (model->repeats && !model->repeated) model->drawRepeated(core::Value(), sw, sh);
    double fx = 0, fy = 0;
    if (customScroll) {
        fx = scrollFactorX, fy = scrollFactorY;
    } else if (model->repeats) {
        fx = model->parallaxX, fy = model->parallaxY;
    } else {
        // Take a screen 640 wide, an image of 800 and a scene of 1280: fx = 1 - 480 / 640 = 0.25.
        // At the far end the camera offset is -640, the layer moves to -160 and the image's right
        // edge lands on 640, the screen's. The strict comparisons also keep the divisor above
        // zero; outside that range the factor stays 0 and the image does not move on that axis.
        const double iw = model->img->width(), ih = model->img->height();
        const int cw = core::truncToInt(Engine::sceneWidth * Engine::SCALE),
                  ch = core::truncToInt(Engine::sceneHeight * Engine::SCALE);
        // A still image between the screen and the scene in size scrolls so that its far edge
        // meets the screen's when the camera meets the scene's.
        if (sw < iw && iw < cw) fx = 1 - (cw - iw) / (cw - sw);
        if (sh < ih && ih < ch) fy = 1 - (ch - ih) / (ch - sh);
    }
    // Tested before repeats, because a ScrollingBackground needs its velocities passed on whether
    // it is tiled or not.
    if (auto scrolling = std::dynamic_pointer_cast<ScrollingBackground>(model)) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, scrolling->xVelocity, scrolling->yVelocity, fx, fy,
                                                    resourceID, model->repeats);
    } else if (model->repeats) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, 0, 0, fx, fy, resourceID);
    } else {
        cacheWidth = model->img->width();
        cacheHeight = model->img->height();
        // Written back only for the plain bitmap, since updatePosition multiplies by the layer's
        // fields there, while a ScrollingBitmap is given its factors when it is built.
        scrollFactorX = fx;
        scrollFactorY = fy;
        bgChild = bitmap;
    }
    addChild(bgChild);
}

void BackgroundLayer::loadFromImg(std::shared_ptr<platform::BitmapData> image, bool tiled) {
    auto bg = std::make_shared<ScrollingBackground>(-1, -1, "", std::vector<int>{100}, 0, 0, tiled, 0, 0);
    // The image goes in twice because load checks img, while the frame count and showFrame use
    // frames. One frame leaves isAnimated false. As the model is a ScrollingBackground, load
    // builds a ScrollingBitmap for it even when it is not tiled.
    bg->img = image;
    bg->frames = {image};
    model = bg;
    load();
}

void BackgroundLayer::setScrollFactor(double x, double y) {
    scrollFactorX = x;
    scrollFactorY = y;
    // A ScrollingBitmap has its own factors, so the layer's fields alone would not change how it
    // moves.
    if (auto s = std::dynamic_pointer_cast<ScrollingBitmap>(bgChild)) {
        s->parallaxX = x;
        s->parallaxY = y;
    }
}

void BackgroundLayer::setScrollSpeed(double x, double y) {
    // The speed is set on the child alone, so a reload, which builds a new child from the model,
    // does not keep it.
    if (auto s = std::dynamic_pointer_cast<ScrollingBitmap>(bgChild)) {
        s->xVelocity = x;
        s->yVelocity = y;
    }
}

void BackgroundLayer::reload(int id) {
    // The old child has to go before load overwrites bgChild, or it would stay on display with
    // nothing here pointing to it.
    if (bgChild) {
        removeChild(bgChild);
        bgChild = nullptr;
    }
    resourceID = id;
    takeModel(id);
    load();
}

void BackgroundLayer::setImage(std::shared_ptr<platform::BitmapData> image) {
    // For an animated model the image lasts only until the next updateAnimation, where showFrame
    // puts one of the model's frames back.
    if (bitmap) bitmap->bitmapData = std::move(image);
    currTime = 0;
    currIndex = 0;
    frameCount = model ? int(model->frames.size()) : 0;
    isAnimated = frameCount > 1;
}

void BackgroundLayer::updatePosition(double x, double y, double elapsedTime) {
    if (auto s = std::dynamic_pointer_cast<ScrollingBitmap>(bgChild)) {
        s->update(x, y, elapsedTime);
    } else {
        this->x = core::truncToInt(scrollFactorX * x);
        this->y = core::truncToInt(scrollFactorY * y);
    }
    if (isAnimated) updateAnimation(elapsedTime);
}

void BackgroundLayer::updateAnimation(double elapsedTime) {
    currTime += elapsedTime;
    // Reloading onto an absent background leaves isAnimated as the earlier load set it, so
    // updatePosition can still get here without a model.
    if (!model) return;
    // An index without a duration counts as 0 ms, so the next update moves on from it.
    const double d = currIndex >= 0 && size_t(currIndex) < model->durations.size() ? model->durations[size_t(currIndex)] : 0;
    if (currTime >= d) {
        // The excess is dropped and a call advances one frame at most: 250 ms on a 100 ms frame
        // moves to the next frame with its time at 0, not 150.
        currTime = 0;
        // In 64 bits: an index written by name as the largest int goes back to the first frame.
        const long long next = static_cast<long long>(currIndex) + 1;
        currIndex = next >= frameCount ? 0 : static_cast<int>(next);
    }
    showFrame();
}

void BackgroundLayer::showFrame() {
    auto frameAt = [this](int i) {
        return i >= 0 && size_t(i) < model->frames.size() ? model->frames[size_t(i)] : nullptr;
    };
    auto s = std::dynamic_pointer_cast<ScrollingBitmap>(bgChild);
    if (!s) {
        if (bitmap) bitmap->bitmapData = frameAt(currIndex);
        return;
    }
    // The index is put aside across drawRepeated and restored, so the frame that updateAnimation
    // chose is the one shown. The frame itself is looked up only afterwards, and thus as
    // drawRepeated leaves it.
    cacheIndex = currIndex;
    if (model->repeats)
        model->drawRepeated(core::Value(), core::truncToInt(Engine::screenWidth * Engine::SCALE),
                            core::truncToInt(Engine::screenHeight * Engine::SCALE));
    currIndex = cacheIndex;
    if (model->repeats)
        s->showImage(frameAt(currIndex));
    else
        s->image1->bitmapData = frameAt(currIndex);
}

VOSTRIK_REGISTER(BackgroundLayer, "com.plindex.models.scene.layers.BackgroundLayer",
                 "com.plindex.models.scene.layers.RegularLayer") {
    c.constructor<int, std::string, int, double, double, double, std::string, int, bool>()
        .field("resourceID", &BackgroundLayer::resourceID)
        .field("model", &BackgroundLayer::model)
        .field("bitmap", &BackgroundLayer::bitmap)
        .field("cacheIndex", &BackgroundLayer::cacheIndex)
        .method<&BackgroundLayer::loadFromImg>("loadFromImg")
        .method<&BackgroundLayer::setImage>("setImage")
        .field("customScroll", &BackgroundLayer::customScroll)
        .field("isAnimated", &BackgroundLayer::isAnimated)
        .field("frameCount", &BackgroundLayer::frameCount)
        .field("currIndex", &BackgroundLayer::currIndex)
        .field("currTime", &BackgroundLayer::currTime)
        .field("cacheWidth", &BackgroundLayer::cacheWidth)
        .field("cacheHeight", &BackgroundLayer::cacheHeight)
        .field("bgChild", &BackgroundLayer::bgChild)
        .method<&BackgroundLayer::load>("load")
        .method<&BackgroundLayer::reload>("reload")
        .method<&BackgroundLayer::setScrollFactor>("setScrollFactor")
        .method<&BackgroundLayer::setScrollSpeed>("setScrollSpeed")
        .method<&BackgroundLayer::updateAnimation>("updateAnimation")
        .method<&BackgroundLayer::getBitmap>("getBitmap");
}

}  // namespace plindex
