// Script statics: images on screen.
#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/script/ScriptMedia.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/net/UrlLoader.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

using platform::BitmapData;
using script::scaled;

namespace {
void smoothAsProject(BitmapWrapper& img) {
    // Smoothing follows the project's setting each time an image is placed, so a value set on the
    // wrapper before attaching is overwritten.
    img.set_smoothing(ProjectSettings::getBool("antialias"));
}

void placeAt(BitmapWrapper& img, double x, double y) {
    img.set_imgX(x);
    img.set_imgY(y);
    smoothAsProject(img);
}

/// Puts the image on `parent`: at the back for BACK, else on top.
void attach(platform::DisplayObjectContainer& parent, const core::Ref<BitmapWrapper>& img, int pos) {
    if (pos == Script::BACK)
        parent.addChildAt(img, 0);
    else
        parent.addChild(img);
}

void tween(const core::Ref<BitmapWrapper>& img, double duration, const core::Value& easing,
           std::vector<std::pair<std::string, double>> to) {
    // The property names in `to` are matched by the tweener, so they must be spelt as the image
    // exposes them. An easing value that holds no Easing reaches ease() as null.
    core::Ref<platform::Tween> t = platform::Tweener::shared().to(img, duration, to, true);
    if (t) t->ease(easing.as<platform::Easing>());
}

/// A name under the data folder that stays inside it: relative, no ".." part, no backslash.
bool staysInside(const std::string& name) {
    if (name.starts_with('/') || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        const size_t cut = name.find('/', start);
        // Whole parts are compared, not substrings: "maps/../x" is refused at its second part,
        // while "a..b/x" passes because no part equals "..".
        if (name.compare(start, cut == std::string::npos ? std::string::npos : cut - start, "..") == 0) return false;
        if (cut == std::string::npos) return true;
        start = cut + 1;
    }
}
}  // namespace

core::Ref<BitmapData> Script::captureScreenshot() {
    const core::Ref<platform::Stage>& stage = Engine::stage;
    if (!stage) return nullptr;
    // The picture has the stage's size in real pixels, not the scene's size, so its sides grow
    // with the window.
    auto shot = std::make_shared<BitmapData>(stage->stageWidth(), stage->stageHeight());
    shot->draw(*stage, nullptr, platform::BlendMode::Normal, nullptr, false);
    return shot;
}

core::Ref<BitmapData> Script::getImageForActor(core::Ref<Actor> a) {
    if (!a) return nullptr;
    const auto frame = a->getCurrentImage();
    // The script gets a copy, so drawing on it does not change the frame the actor shows.
    return frame ? frame->clone() : nullptr;
}

core::Ref<BitmapData> Script::getExternalImage(const std::string& filename) {
    if (!staysInside(filename)) {
        core::log("Script", 0, "getExternalImage: refused a name that leaves the data folder: " + filename);
        return nullptr;
    }
    // No image there is answered with null alone: the script tests the answer.
    platform::AssetLibrary* lib = platform::AssetLibrary::get();
    const std::string path = "assets/data/" + filename;
    // The library is asked first, so a missing file ends here and getImage is called only for a
    // path that exists.
    if (!lib || !lib->exists(path)) return nullptr;
    return lib->getImage(path, false);
}

void Script::loadImageFromURL(const std::string& URL, const core::Value& onComplete) {
    core::Ref<platform::UrlLoader> loader;
    try {
        loader = platform::UrlLoader::load({URL, "GET", ""});
    } catch (const core::ScriptError&) {
        return;  // failures are not reported: the callback is never called
    }
    // The URL and the callback are copied into the closure because it runs after this function has
    // returned. The loader is not captured but found through the event's target: the loader holds
    // the closure as a listener, so a captured reference would make it keep itself alive.
    auto done = [URL, onComplete](std::span<const core::Value> args) {
        auto event = args.empty() ? nullptr : args[0].as<platform::Event>();
        auto l = event ? std::dynamic_pointer_cast<platform::UrlLoader>(event->target) : nullptr;
        // Both listeners share this closure, and only a COMPLETE event from a loader gets past
        // this line. An IO error ends here without calling the script.
        if (!l || event->type != platform::UrlLoader::COMPLETE) return core::Value();
        core::Ref<BitmapData> img;
        try {
            img = BitmapData::fromPngBytes(l->data, URL);
        } catch (const core::ScriptError&) {
            // Data that cannot be read as a PNG is treated like a failed download: the callback is
            // not called, so a script cannot wait for it to learn of the failure.
            return core::Value();
        }
        // The callback gets the image as its single argument. A value that is no function is
        // ignored.
        if (core::Closure* fn = onComplete.closure()) fn->call({core::Value(img)});
        return core::Value();
    };
    loader->addEventListener(platform::UrlLoader::COMPLETE, core::Value(core::Closure::make(done)));
    loader->addEventListener(platform::UrlLoader::IO_ERROR, core::Value(core::Closure::make(done)));
}

void Script::attachImageToActor(core::Ref<BitmapWrapper> img, core::Ref<Actor> a, int x, int y, int pos) {
    const int sx = scaled(x), sy = scaled(y);
    if (!img || !a) return;
    // The offsets below move the origin from the actor's centre to its frame's corner. With a
    // width of 32 and a SCALE of 2, 32 * 2 * (2 * 0.5) = 64 is taken from the scaled x.
    attach(*a, img, pos);
    // The actor's frame sits at minus half its size times the scale squared inside the actor.
    placeAt(*img, sx - a->getWidth() * Engine::SCALE * (Engine::SCALE * 0.5),
            sy - a->getHeight() * Engine::SCALE * (Engine::SCALE * 0.5));
    if (!a->attachedImages) a->attachedImages = core::Array::make();  // a script cleared it by name
    // The actor's list is kept beside its display children. removeImage takes the image out of
    // both, and code that detaches an image in another way must do the same.
    a->attachedImages->push(core::Value(img));
}

void Script::attachImageToHUD(core::Ref<BitmapWrapper> img, int x, int y) {
    if (!img || !engine || !engine->hudLayer) return;
    // The HUD takes no position argument: a new image goes on top of those already there.
    engine->hudLayer->addChild(img);
    placeAt(*img, scaled(x), scaled(y));
}

void Script::attachImageToLayer(core::Ref<BitmapWrapper> img, int layerRefType, const std::string& layerRef, int x,
                                int y, int pos) {
    if (!img || !engine) return;
    // The layer is resolved before anything is attached, so a bad reference leaves the image where
    // it was and only writes a log line.
    const core::Ref<RegularLayer> layer = engine->layerStack.getLayer(layerRefType, layerRef);
    if (!layer) {
        core::log("Script", 0, "attachImageToLayer: no layer " + layerRef);
        return;
    }
    attach(*layer, img, pos);
    placeAt(*img, scaled(x), scaled(y));
}

void Script::removeImage(core::Ref<BitmapWrapper> img) {
    if (!img) return;
    platform::DisplayObjectContainer* parent = img->parent();
    if (!parent) return;
    if (auto* owner = dynamic_cast<Actor*>(parent); owner && owner->attachedImages) {
        auto& items = owner->attachedImages->items;
        // Every matching entry goes, so an image that was attached to the same actor twice leaves
        // no stale reference in the list. The by-value parameter keeps the image alive until
        // removeChild has run.
        std::erase_if(items, [&](const core::Value& v) { return v.object() == img; });
    }
    parent->removeChild(img);
}

void Script::setOrderForImage(core::Ref<BitmapWrapper> img, int order) {
    if (!img || !img->parent()) return;
    platform::DisplayObjectContainer& parent = *img->parent();
    // An index outside the children is ignored, not clamped. The relative moves below rely on this
    // at both ends of the order.
    if (order >= 0 && order < parent.numChildren()) parent.setChildIndex(img, order);
}

int Script::getOrderForImage(core::Ref<BitmapWrapper> img) {
    // -1 stands for an image that is null or has no parent, so it cannot be confused with a real
    // position, which starts at 0.
    return img && img->parent() ? img->parent()->getChildIndex(img) : -1;
}

void Script::bringImageBack(core::Ref<BitmapWrapper> img) {
    // For the rearmost image this asks for index -1, which setOrderForImage ignores, so the image
    // stays put.
    if (img && img->parent()) setOrderForImage(img, getOrderForImage(img) - 1);
}

void Script::bringImageForward(core::Ref<BitmapWrapper> img) {
    // With three children the front image has index 2; the 3 asked for here is out of range and
    // changes nothing.
    if (img && img->parent()) setOrderForImage(img, getOrderForImage(img) + 1);
}

void Script::bringImageToBack(core::Ref<BitmapWrapper> img) {
    if (img && img->parent()) setOrderForImage(img, 0);
}

void Script::bringImagetoFront(core::Ref<BitmapWrapper> img) {
    // The image itself is among the children, so the last valid index is the count minus one.
    if (img && img->parent()) setOrderForImage(img, img->parent()->numChildren() - 1);
}

void Script::setXForImage(core::Ref<BitmapWrapper> img, double x) {
    // The product stays a double, so fractions of a pixel survive, whereas the attach functions
    // place images through scaled() at whole pixels.
    if (img) img->set_imgX(x * Engine::SCALE);
}

void Script::setYForImage(core::Ref<BitmapWrapper> img, double y) {
    if (img) img->set_imgY(y * Engine::SCALE);
}

void Script::setOriginForImage(core::Ref<BitmapWrapper> img, double x, double y) {
    // The origin is handed on as given, without the drawing scale that the position setters apply.
    if (img) img->setOrigin(x, y);
}

void Script::fadeImageTo(core::Ref<BitmapWrapper> img, double value, double duration, const core::Value& easing) {
    if (img) tween(img, duration, easing, {{"alpha", value}});
}

void Script::growImageTo(core::Ref<BitmapWrapper> img, double scaleX, double scaleY, double duration,
                         const core::Value& easing) {
    if (img) tween(img, duration, easing, {{"scaleX", scaleX}, {"scaleY", scaleY}});
}

void Script::spinImageTo(core::Ref<BitmapWrapper> img, double angle, double duration, const core::Value& easing) {
    if (img) tween(img, duration, easing, {{"rotation", angle}});
}

void Script::spinImageBy(core::Ref<BitmapWrapper> img, double angle, double duration, const core::Value& easing) {
    // The target is fixed at the moment of the call: at rotation 30, a spin by 90 heads for 120.
    // Called during a running spin, it adds to the angle reached so far, not to that spin's
    // target.
    if (img) spinImageTo(img, img->rotation + angle, duration, easing);
}

void Script::moveImageTo(core::Ref<BitmapWrapper> img, double x, double y, double duration,
                         const core::Value& easing) {
    // The tween writes "imgX" and "imgY" through their setters, so the sprite follows each step.
    if (img) tween(img, duration, easing, {{"imgX", x * Engine::SCALE}, {"imgY", y * Engine::SCALE}});
}

void Script::moveImageBy(core::Ref<BitmapWrapper> img, double x, double y, double duration,
                         const core::Value& easing) {
    // The current position is stored in scaled pixels and moveImageTo scales its arguments, so it
    // is divided first. With an imgX of 100, a SCALE of 2 and x = 10, this passes 60 and the tween
    // ends at 120.
    if (img) moveImageTo(img, img->imgX / Engine::SCALE + x, img->imgY / Engine::SCALE + y, duration, easing);
}

void Script::setFilterForImage(core::Ref<BitmapWrapper>, const core::Value&) {}

void Script::clearFiltersForImage(core::Ref<BitmapWrapper> img) {
    // A new array replaces the old one, so a script that still holds the former list keeps its
    // contents.
    if (img) img->filters = core::Array::make();
}

}  // namespace plindex
