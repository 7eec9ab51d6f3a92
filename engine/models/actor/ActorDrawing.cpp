// What the actor does to its picture: showing it, stamping it into a drawing context, colour
// filters on private copies of its sheets, tint and tile blend modes.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorAngles.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"

namespace plindex {

namespace {

/// Rewrites the colour of every pixel that is not fully transparent; alpha stays.
template <class F>
void eachVisiblePixel(platform::BitmapData& image, F&& f) {
    // The pixels are edited in place as packed 32-bit values with alpha in the top byte, and the
    // image is told of the change once, after the whole pass.
    uint32_t* p = image.mutablePixels();
    const size_t n = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t argb = p[i];
        if ((argb >> 24) == 0) continue;
        int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
        f(r, g, b);
        // The channels are joined without masking, so f must leave each one within 0 to 255: a
        // blue of 256 would spill into green.
        p[i] = (argb & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    image.changed();
}

// Fractions are cut off between the two limits, so 100.7 gives 100, while 254.3 already gives 255
// and 0.9 gives 0.
int clampChannel(double v) {
    if (v > 254) return 255;
    if (v < 1) return 0;
    return core::truncToInt(v);  // no number: 0
}
}  // namespace

template <class F>
void Actor::forEachSheet(F&& f) {
    if (!animationMap) return;
    animationMap->map.forEach([&f](const std::string& key, const core::Value& v) {
        // Only plain sheet animations: other kinds draw their own way.
        auto anim = v.as<SheetAnimation>();
        // The class must match exactly, so an animation of a class derived from SheetAnimation is
        // passed over too.
        if (anim && anim->classInfo() == &SheetAnimation::staticClass()) f(key, *anim);
    });
}

void Actor::drawImage(G& g) {
    if (!currAnim) return;
    double px = g.x, py = g.y;
    if (g.drawActor) {
        px += Engine::cameraX;
        py += Engine::cameraY;
    }
    // A turn of more than 0 degrees moves the turned frame's corner; a negative one draws as is.
    if (realAngle > 0) {
        const double s = Engine::SCALE;
        // The matrix is kept between draws, so it has to be reset before the steps below add to
        // it. Their order matters: the frame is shifted, then scaled and turned, and only then
        // moved by colX and colY.
        platform::Matrix& m = *drawMatrix;
        m.identity();
        transformPoint->x = -cacheWidth * s * 0.5;
        transformPoint->y = -cacheHeight * s * 0.5;
        m.translate(-transformPoint->x * s, -transformPoint->y * s);
        m.scale(realScaleX, realScaleY);
        m.rotate(realAngle * kRadiansPerDegree);
        m.translate(colX * s, colY * s);
        // Only the difference between the two translations moves the drawing position; the turn
        // itself reaches draw as an angle in radians.
        px += transformMatrix->tx - m.tx;
        py += transformMatrix->ty - m.ty;
    }
    currAnim->draw(g, px, py, realAngle * kRadiansPerDegree, g.alpha);
}

std::shared_ptr<platform::BitmapData> Actor::getCurrentImage() {
    return currAnim ? currAnim->getCurrentImage() : nullptr;
}

// This reaches every display object in the map, also the kinds forEachSheet skips, so an animation
// switched to later has the same visibility.
void Actor::enableActorDrawing() {
    drawActor = true;
    if (currAnimation) currAnimation->visible = true;
    if (animationMap)
        animationMap->map.forEach([](const std::string&, const core::Value& v) {
            if (auto d = v.as<platform::DisplayObject>()) d->visible = true;
        });
}

void Actor::disableActorDrawing() {
    drawActor = false;
    if (currAnimation) currAnimation->visible = false;
    if (animationMap)
        animationMap->map.forEach([](const std::string&, const core::Value& v) {
            if (auto d = v.as<platform::DisplayObject>()) d->visible = false;
        });
}

// Each sheet image is cloned twice: one clone stays untouched in the backup map for clearFilters,
// the other becomes the animation's own tilesheet, which the filters rewrite. The image used
// before is left alone, so anything else drawing from it keeps its colours.
void Actor::backUpSheets() {
    backupAnimationMap = core::StrMap::make();
    forEachSheet([this](const std::string& key, SheetAnimation& anim) {
        const std::shared_ptr<platform::BitmapData>& image = anim.tilesheet ? anim.tilesheet->image() : nullptr;
        if (!image) return;
        backupAnimationMap->set(key, core::Value(image->clone()));
        auto sheet = std::make_shared<platform::Tilesheet>(image->clone());
        const int across = std::max(anim.framesAcross, 1);
        // The new tilesheet needs its frames added again, in order, so that tile i is still frame
        // i.
        for (int i = 0; i < anim.numFrames; ++i)
            sheet->addFrameTile(i, across, anim.frameWidth, anim.frameHeight);
        anim.tilesheet = sheet;
        anim.updateBitmap();
    });
    // The flag keeps later filters from taking a second backup, which would save pixels that are
    // already filtered.
    animsBackedUp = true;
}

// Only the first entry of the list is applied. It is itself an array, with the filter's name in
// slot 0 and its numbers from slot 1 on.
void Actor::setFilter(const core::Ref<core::Array>& filters) {
    // A filter list without a description changes nothing.
    const core::Array* d = filters ? filters->get(0).array() : nullptr;
    if (!d || d->empty()) return;
    const std::string filterName = d->get(0).toText();
    auto number = [d](int i) { return d->get(i).isNull() ? 0.0 : d->get(i).toFloat(); };

    // A tint only sets values on the animations and rewrites no pixels, so it needs no private
    // copies.
    if (filterName != "TintFilter" && !animsBackedUp) backUpSheets();

    if (filterName == "TintFilter") {
        tint = true;
        // Slot 4 is the strength: the weaker it is, the closer each factor gets to 1. A red of 0.2
        // at strength 0.75 gives 0.2 + 0.25 = 0.45, and at strength 0 all three reach 1 for
        // colours that are not negative.
        const double k = 1 - number(4);
        const double r = std::min(number(1) + k, 1.0), g = std::min(number(2) + k, 1.0),
                     b = std::min(number(3) + k, 1.0);
        forEachSheet([&](const std::string&, SheetAnimation& anim) {
            anim.tint = true;
            anim.redValue = r;
            anim.greenValue = g;
            anim.blueValue = b;
            anim.updateBitmap();
        });
        return;
    }
    // Pixel filters work on what the sheet holds now, so they add up until clearFilters: two
    // negatives in a row give the first picture back.
    auto eachImage = [this](auto&& pixel) {
        forEachSheet([&](const std::string&, SheetAnimation& anim) {
            if (anim.tilesheet && anim.tilesheet->image()) {
                eachVisiblePixel(*anim.tilesheet->image(), pixel);
                anim.updateBitmap();
            }
        });
    };
    if (filterName == "NegativeFilter") {
        eachImage([](int& r, int& g, int& b) {
            r = 255 - r;
            g = 255 - g;
            b = 255 - b;
        });
    } else if (filterName == "GrayscaleFilter") {
        // The weights add up to 1.5, so bright pixels need the clamp: 200, 200, 200 sums to 300
        // and becomes 255.
        eachImage([](int& r, int& g, int& b) { r = g = b = clampChannel(double(int(0.5 * r + 0.5 * g + 0.5 * b))); });
    } else {
        // Any other name is read as a colour matrix in rows of five, the fifth number being an
        // offset. Slots 4, 9 and 14 and everything after 15 are ignored, and alpha stays as it
        // was.
        const double m1 = number(1), m2 = number(2), m3 = number(3), m5 = number(5);
        const double m6 = number(6), m7 = number(7), m8 = number(8), m10 = number(10);
        const double m11 = number(11), m12 = number(12), m13 = number(13), m15 = number(15);
        eachImage([&](int& r, int& g, int& b) {
            // The old channels are copied first because r, g and b are overwritten one by one
            // while later rows still need them.
            const double R = r, G = g, B = b;
            r = clampChannel(m1 * R + m2 * G + m3 * B + m5);
            g = clampChannel(m6 * R + m7 * G + m8 * B + m10);
            b = clampChannel(m11 * R + m12 * G + m13 * B + m15);
        });
    }
}

void Actor::clearFilters() {
    // The backup and its flag stay in place afterwards, so the next pixel filter starts from the
    // restored private sheets without cloning again.
    if (animsBackedUp && backupAnimationMap) {
        backupAnimationMap->map.forEach([this](const std::string& key, const core::Value& saved) {
            auto anim = animationMap ? animationMap->get(key).as<SheetAnimation>() : nullptr;
            auto image = saved.as<platform::BitmapData>();
            if (!anim || !image || !anim->tilesheet || !anim->tilesheet->image()) return;
            // A plain copy: half-transparent pixels get their saved colour and alpha back.
            anim->tilesheet->image()->copyPixels(*image, platform::Rectangle(0, 0, image->width(), image->height()),
                                                 platform::Point(0, 0), false);
            // A tint may have been set besides the pixel filters, so it is taken off here as well.
            anim->tint = false;
            anim->updateBitmap();
        });
    } else if (tint) {
        forEachSheet([](const std::string&, SheetAnimation& anim) {
            anim.tint = false;
            anim.updateBitmap();
        });
    }
}

void Actor::setBlendMode(platform::BlendMode mode) {
    std::string text = platform::blendModeName(mode);
    // The cast to unsigned char matters because toupper is undefined for negative char values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    forEachSheet([&text](const std::string&, SheetAnimation& anim) {
        anim.blendName = text;
        anim.updateBitmap();
    });
}

void Actor::resetBlendMode() {
    forEachSheet([](const std::string&, SheetAnimation& anim) {
        // The name is in upper case, the same form setBlendMode stores.
        anim.blendName = "NORMAL";
        anim.updateBitmap();
    });
}

}  // namespace plindex
