/*
 * Runs on-screen thumb sticks, turning touch or mouse events into a knob position, a deflection
 * and a direction that scripts read by ID. addJoystick makes a stick, hooks it to the stage
 * through start and stores it in a static map, where later static calls find it. The touch and
 * mouse handlers reduce their events to onBegin, onMove and onEnd with a touch ID, and follow does
 * the geometry. Event positions keep the screen offset after scaling, while center and the
 * pictures leave it out, so code crossing between the two adds or subtracts viewOffsetX and
 * viewOffsetY.
 */
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/input/InputLink.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

using core::Ref;
using core::Value;

// One map and one screen offset serve all joysticks, so changing them here affects every stick.
Ref<core::IntMap> Joystick::joystickMap;
int Joystick::viewOffsetX = 0;
int Joystick::viewOffsetY = 0;
bool Joystick::initialized = false;

void Joystick::resetStatics() {
    joystickMap = nullptr;
    viewOffsetX = viewOffsetY = 0;
    initialized = false;
}

Joystick::Joystick() = default;
Joystick::~Joystick() = default;

// Null covers both a missing map and an unknown ID, so callers need a single check.
Ref<Joystick> Joystick::get(int id) {
    if (!joystickMap) return nullptr;
    return joystickMap->table.get(id).as<Joystick>();
}

namespace {

platform::DisplayObjectContainer* rootOfEngine() {
    return Engine::engine && Engine::engine->root ? Engine::engine->root.get() : nullptr;
}

// A bitmap's x and y are its top left corner, so half its size is taken off: a 40 by 40 image
// centred on (100, 100) goes to (80, 80).
void centre(const Ref<platform::Bitmap>& image, double cx, double cy) {
    if (!image) return;
    image->x = cx - image->width() / 2;
    image->y = cy - image->height() / 2;
}

void setVisible(const Ref<platform::Bitmap>& image, bool on) {
    if (image) image->visible = on;
}

void setAlpha(const Ref<platform::Bitmap>& image, double alpha) {
    if (image) image->alpha = alpha;
}

const char* suffixForScale(double scale) {
    if (scale == 1) return ".png";
    if (scale == 1.5) return "@1.5x.png";
    if (scale == 2) return "@2x.png";
    return "@4x.png";
}

}  // namespace

// Stage events ----------------------------------------------------------------------------------

namespace {
// The stage listeners of a joystick. Bound again when needed (a method bound to the same object
// compares equal), so the joystick holds no closure of itself.
struct StageHandlers {
    // Entry i of types belongs to entry i of fns, in the order begin, move, end.
    const char* types[3];
    Value fns[3];
};
// start and stop must pass the same touch flag, or stop would ask for the removal of listeners
// that were not added.
StageHandlers handlersOf(const Ref<Joystick>& self, bool touch) {
    if (touch)
        return {{platform::TouchEvent::TOUCH_BEGIN, platform::TouchEvent::TOUCH_MOVE,
                 platform::TouchEvent::TOUCH_END},
                {core::Closure::bind<&Joystick::onTouchBegin>(self),
                 core::Closure::bind<&Joystick::onTouchMove>(self),
                 core::Closure::bind<&Joystick::onTouchEnd>(self)}};
    return {
        {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE, platform::MouseEvent::MOUSE_UP},
        {core::Closure::bind<&Joystick::onMouseDown>(self), core::Closure::bind<&Joystick::onMouseMove>(self),
         core::Closure::bind<&Joystick::onMouseUp>(self)}};
}
}  // namespace

// The handlers bind to shared_from_this, so the object must already be owned by a shared pointer;
// this cannot run from the constructor.
void Joystick::start() {
    // Only the first start reads the engine's screen offset. Later joysticks reuse that value,
    // even if the engine's has changed, until resetStatics clears the flag.
    if (!initialized) {
        initialized = true;
        viewOffsetX = Engine::screenOffsetX;
        viewOffsetY = Engine::screenOffsetY;
    }
    // A stopped set of joysticks starts afresh with a new map.
    if (!joystickMap) joystickMap = core::IntMap::make();
    // Kept in the object so that stop unhooks the same kind of events that were hooked here.
    touch_ = link::touchSupported();
    StageHandlers h = handlersOf(std::static_pointer_cast<Joystick>(shared_from_this()), touch_);
    for (int i = 0; i < 3; ++i) link::listenOnStage(h.types[i], h.fns[i]);
}

void Joystick::stop() {
    StageHandlers h = handlersOf(std::static_pointer_cast<Joystick>(shared_from_this()), touch_);
    for (int i = 0; i < 3; ++i) link::unlistenOnStage(h.types[i], h.fns[i]);
    // The map is shared, so get finds no joystick of any ID after this until a start makes a new
    // map.
    joystickMap = nullptr;
}

// An event of another class casts to null and is ignored.
void Joystick::onTouchBegin(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>()) onBegin(e->stageX, e->stageY, e->touchPointID);
}
void Joystick::onTouchMove(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>()) onMove(e->stageX, e->stageY, e->touchPointID);
}
void Joystick::onTouchEnd(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>()) onEnd(e->stageX, e->stageY, e->touchPointID);
}
void Joystick::onMouseDown(const Value& event) {
    // The mouse passes as touch point 0, so the tracking code needs no separate mouse case.
    if (auto e = event.as<platform::MouseEvent>()) onBegin(e->stageX, e->stageY, 0);
}
void Joystick::onMouseMove(const Value& event) {
    if (auto e = event.as<platform::MouseEvent>()) onMove(e->stageX, e->stageY, 0);
}
void Joystick::onMouseUp(const Value& event) {
    if (auto e = event.as<platform::MouseEvent>()) onEnd(e->stageX, e->stageY, 0);
}

// Tracking --------------------------------------------------------------------------------------

void Joystick::placeKnob(double cx, double cy) {
    // Expects root pixels without the view offset, the same space as center.
    centre(innerImage, cx, cy);
}

// The knob goes back to the middle too, so during a press it sits there until the next move.
void Joystick::centerImages() {
    if (!center) return;
    centre(outerImage, center->x, center->y);
    centre(innerImage, center->x, center->y);
}

void Joystick::applyAlphas(bool pressed) {
    setAlpha(outerImage, pressed ? outerAlphaWhenPressed : outerAlphaWhenReleased);
    setAlpha(innerImage, pressed ? innerAlphaWhenPressed : innerAlphaWhenReleased);
}

// The knob follows a point in game pixels, kept within the travel m = outer - inner radius.
void Joystick::follow(double gx, double gy, bool testRing, bool& accepted) {
    // Stays false on every early return; onBegin reads it to decide whether to take the touch.
    accepted = false;
    if (!center) return;
    // The vector runs from the touch to the ring centre, the reverse of the deflection. That is
    // why the knob position below subtracts the cosine and sine, and why the direction adds 180
    // degrees.
    const double dx = viewOffsetX + center->x - gx;
    const double dy = viewOffsetY + center->y - gy;
    double d = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx);
    // Only a press is tested against the ring, and its edge counts as inside. A refused press
    // leaves knob, distance and direction untouched.
    if (testRing && d > outerRadius) return;
    const double m = outerRadius - innerRadius;
    // Beyond the travel the knob stops on a circle of radius m at the same angle. With outer
    // radius 50 and inner radius 30, m is 20: a touch 45 to the right puts the knob 20 right of
    // centre and reads a distance of 1, while a touch 10 to the right reads 0.5.
    if (d > m) {
        placeKnob(center->x - std::cos(a) * m, center->y - std::sin(a) * m);
        d = m;
    } else {
        placeKnob(gx - viewOffsetX, gy - viewOffsetY);
    }
    // A knob as large as the ring cannot travel: it reads no deflection.
    joystickDistance = m > 0 ? d / m : 0;
    // A touch straight below the centre has a negative dy, so a is -90 degrees and the result is
    // 90. One to the right gives 180 + 180 = 360, one to the left 0 + 180 = 180. A touch exactly
    // on the centre also reads 180, with distance 0.
    joystickDirection = a * 180 / std::numbers::pi + 180;
    accepted = true;
}

void Joystick::onBegin(double stageX, double stageY, int touchID) {
    // A stick follows one touch point; further fingers are ignored until onEnd sets the ID back to
    // -1.
    if (joystickTouchID != -1) return;
    applyAlphas(true);
    isPressed = true;
    // The screen offset stays in the result, which matches joystickBounds, as that is stored with
    // the offset added.
    const double gx = stageX / Engine::screenScaleX;
    const double gy = stageY / Engine::screenScaleY;
    if (joystickType == showWherePressed) {
        if (!joystickBounds) return;
        const auto& b = *joystickBounds;
        // All four edges count as inside. A press outside returns before the touch ID is taken, so
        // later moves of that touch are ignored.
        if (gx < b.x || gx > b.x + b.width || gy < b.y || gy > b.y + b.height) return;
        if (!center) center = std::make_shared<platform::Point>();
        // The press point itself becomes the centre, so the knob starts in the middle and no
        // deflection is computed until the first move.
        center->setTo(gx - viewOffsetX, gy - viewOffsetY);
        centerImages();
        if (hideWhenReleased) setVisible(outerImage, true), setVisible(innerImage, true);
        joystickTouchID = touchID;
        return;
    }
    bool accepted;
    // A fixed ring takes the touch only when it lands within outerRadius, and the knob jumps to it
    // at once.
    follow(gx, gy, true, accepted);
    if (accepted) joystickTouchID = touchID;
}

void Joystick::onMove(double stageX, double stageY, int touchID) {
    // The second test matters for an event whose own ID is -1, which would equal the idle value
    // and pass the first one.
    if (touchID != joystickTouchID || joystickTouchID == -1) return;
    bool accepted;
    // Without the ring test a touch already taken may leave the ring; the knob then stays at the
    // end of its travel.
    follow(stageX / Engine::screenScaleX, stageY / Engine::screenScaleY, false, accepted);
}

void Joystick::onEnd(double, double, int touchID) {
    if (touchID != joystickTouchID || joystickTouchID == -1) return;
    joystickTouchID = -1;
    isPressed = false;
    applyAlphas(false);
    // Reads the centre back from the ring picture, which undoes centre() as long as outerRadius is
    // half the picture's size, as setJoystickImage leaves it for a square picture. The knob is
    // placed afterwards so that it returns to this updated centre.
    if (outerImage && center) center->setTo(outerImage->x + outerRadius, outerImage->y + outerRadius);
    if (center) placeKnob(center->x, center->y);
    if (hideWhenReleased) setVisible(outerImage, false), setVisible(innerImage, false);
    joystickDistance = 0;
    joystickDirection = joystickDefaultDirection;
}

// Statics ---------------------------------------------------------------------------------------

void Joystick::addJoystick(int id, double x, double y, int type, double regionX, double regionY,
                           double regionWidth, double regionHeight, bool hide) {
    // An ID in use is replaced: the old joystick leaves the map, and its pictures leave the root,
    // before the new one is built.
    if (get(id)) removeJoystick(id);
    auto j = std::make_shared<Joystick>();
    // Has to come first: start creates joystickMap when there is none and reads the view offset
    // that setTouchRegionForRJ adds.
    j->start();
    j->joystickDistance = j->joystickDirection = j->joystickDefaultDirection = 0;
    j->id = id;
    j->joystickTouchID = -1;
    j->joystickType = type;
    j->center = std::make_shared<platform::Point>(x * Engine::SCALE, y * Engine::SCALE);
    // The image and region setters look the joystick up by ID, so it must be in the map before
    // they are called.
    joystickMap->table.set(id, j);
    // Ring before knob, because the knob's call derives innerRadius from the outerRadius that the
    // ring's call has just set.
    setJoystickImage(id, true, "outer-joystick");
    setJoystickImage(id, false, "inner-joystick");
    j->outerAlphaWhenReleased = j->outerAlphaWhenPressed = 1;
    j->innerAlphaWhenReleased = j->innerAlphaWhenPressed = 1;
    if (type == showWherePressed) setTouchRegionForRJ(id, regionX, regionY, regionWidth, regionHeight);
    if (hide) {
        j->hideWhenReleased = true;
        setVisible(j->outerImage, false);
        setVisible(j->innerImage, false);
    }
}

void Joystick::removeJoystick(int id) {
    // The local reference keeps the joystick alive once its map entry is gone, so its pictures can
    // still be reached.
    Ref<Joystick> j = get(id);
    if (!j) return;
    joystickMap->table.remove(id);
    if (platform::DisplayObjectContainer* root = rootOfEngine()) {
        // The isChild test covers a picture that was not attached, for instance because there was
        // no root when it was loaded.
        if (j->outerImage && root->isChild(j->outerImage.get())) root->removeChild(j->outerImage);
        if (j->innerImage && root->isChild(j->innerImage.get())) root->removeChild(j->innerImage);
    }
}

double Joystick::getJoystickDisDir(int id, bool distance) {
    Ref<Joystick> j = get(id);
    if (!j) return 0;
    return distance ? j->joystickDistance : j->joystickDirection;
}

void Joystick::setJoystickCenter(int id, double x, double y) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    // At SCALE 2 an x of 100 is stored as 200, and getJoystickCenter divides it back to 100.
    j->center = std::make_shared<platform::Point>(x * Engine::SCALE, y * Engine::SCALE);
    j->centerImages();
}

double Joystick::getJoystickCenter(int id, bool x) {
    Ref<Joystick> j = get(id);
    if (!j || !j->center) return 0;
    return (x ? j->center->x : j->center->y) / Engine::SCALE;
}

void Joystick::setJoystickRadius(int id, bool outer, double radius) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    // A new radius changes the ring test and the knob's travel in follow, not the size of the
    // pictures. Loading a picture later overwrites the matching radius.
    const double r = radius * Engine::SCALE;
    // Asking for an outer radius equal to the current one sets the inner radius instead.
    if (outer && j->outerRadius != r)
        j->outerRadius = r;
    else if (j->innerRadius != r)
        j->innerRadius = r;
}

double Joystick::getJoystickRadius(int id, bool inner) {
    Ref<Joystick> j = get(id);
    if (!j) return 0;
    return (inner ? j->innerRadius : j->outerRadius) / Engine::SCALE;
}

void Joystick::alwaysHideRJ(int id) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    // From now on onEnd hides the pictures after a release; the show-where-pressed branch of
    // onBegin makes them visible for a press.
    j->hideWhenReleased = true;
    setVisible(j->outerImage, false);
    setVisible(j->innerImage, false);
}

void Joystick::setDefaultDirection(int id, double direction) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    // The current direction changes as well, so scripts read it before any touch. During a press
    // the next move overwrites it.
    j->joystickDefaultDirection = j->joystickDirection = direction;
}

bool Joystick::isJoystickPressed(int id) {
    Ref<Joystick> j = get(id);
    return j && j->isPressed;
}

void Joystick::setTouchRegionForRJ(int id, double x, double y, double width, double height) {
    Ref<Joystick> j = get(id);
    if (!j || j->joystickType != showWherePressed) return;
    const double s = Engine::SCALE;
    // Adding the view offset lets onBegin compare touch positions directly. At SCALE 2 with an
    // offset of 5, x 10 and width 50 are stored as 25 and 100.
    j->joystickBounds = std::make_shared<platform::Rectangle>(x * s + viewOffsetX, y * s + viewOffsetY,
                                                              width * s, height * s);
}

double Joystick::getTouchRegionPropertyForRJ(int id, int property) {
    Ref<Joystick> j = get(id);
    if (!j || j->joystickType != showWherePressed || !j->joystickBounds) return 0;
    const auto& b = *j->joystickBounds;
    switch (property) {
        case 1:
            return b.x - viewOffsetX;
        case 2:
            return b.y - viewOffsetY;
        case 3:
            return b.width / Engine::SCALE;
        // Every property number other than 1, 2 and 3 lands here.
        default:
            return b.height / Engine::SCALE;
    }
}

void Joystick::setJoystickImage(int id, bool outer, const std::string& name) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    const std::string path = "assets/data/" + name + suffixForScale(Engine::SCALE);
    Ref<platform::BitmapData> data = link::loadBitmap(path);
    // Nothing has been changed yet, so a failed load keeps the previous picture and radius.
    if (!data) {
        core::log("Joystick", 160, "Could not load joystick image " + path);
        return;
    }
    auto image = std::make_shared<platform::Bitmap>(data);
    platform::DisplayObjectContainer* root = rootOfEngine();
    // A reference to the member, so assigning slot below replaces the joystick's own picture.
    Ref<platform::Bitmap>& slot = outer ? j->outerImage : j->innerImage;
    if (slot && root && root->isChild(slot.get())) root->removeChild(slot);
    slot = image;
    if (j->center) centre(image, j->center->x, j->center->y);
    if (root) root->addChild(image);
    // With a ring 100 wide and a knob 40 wide, outerRadius is 50 and innerRadius is 50 - 20 = 30,
    // which leaves a travel of 20 in follow. Replacing only the ring later does not update
    // innerRadius.
    if (outer)
        j->outerRadius = image->width() / 2;
    else
        j->innerRadius = j->outerRadius - image->width() / 2;
}

void Joystick::setJoystickAlpha(int id, bool outer, double alpha, bool whenReleased) {
    Ref<Joystick> j = get(id);
    if (!j) return;
    if (outer) {
        (whenReleased ? j->outerAlphaWhenReleased : j->outerAlphaWhenPressed) = alpha;
        // The released opacity shows at once, even during a press; the pressed one waits for
        // applyAlphas at the next onBegin.
        if (whenReleased) setAlpha(j->outerImage, alpha);
    } else {
        (whenReleased ? j->innerAlphaWhenReleased : j->innerAlphaWhenPressed) = alpha;
        if (whenReleased) setAlpha(j->innerImage, alpha);
    }
}

}  // namespace plindex

namespace plindex {

namespace {

// By-name calls may leave out the optional flag before a number: a missing flag reads as its
// default (true), and a number where the flag stands is the next parameter, as scripts write it.
bool flagOr(const Value& v, bool fallback) {
    return v.isNull() ? fallback : v.toBool();
}

// The call (3, 40) has its number in the flag's place and sets the outer radius of joystick 3 to
// 40; (3, false, 40) sets the inner one.
void setRadiusByName(int id, const Value& outer, const Value& radius) {
    if (radius.isNull() && outer.isNumber())
        Joystick::setJoystickRadius(id, true, outer.toFloat());
    else
        Joystick::setJoystickRadius(id, flagOr(outer, true), radius.toFloat());
}
void setAlphaByName(int id, const Value& a, const Value& b, const Value& c) {
    bool outer = true, whenReleased = true;
    double alpha = 1.0;
    int param = 0;
    // param is the next parameter to fill. A value that does not fit it falls through to the
    // following one, while a null uses up its place and keeps the default. For (0.5, false), 0.5
    // is no flag and becomes alpha, then false becomes whenReleased, and outer stays true.
    for (const Value* v : {&a, &b, &c}) {
        if (param == 0) {
            param = 1;
            if (v->isBool()) {
                outer = v->rawBool();
                continue;
            }
            if (v->isNull()) continue;
        }
        if (param == 1) {
            param = 2;
            if (v->isNumber()) {
                alpha = v->toFloat();
                continue;
            }
            if (v->isNull()) continue;
        }
        if (param == 2) {
            whenReleased = flagOr(*v, true);
            param = 3;
        }
    }
    Joystick::setJoystickAlpha(id, outer, alpha, whenReleased);
}

}  // namespace

// The radius and alpha setters are registered through the wrappers above, so by-name calls may
// drop the leading flag; C++ callers use the static methods directly. A renamed or added member
// needs its entry here changed too.
VOSTRIK_REGISTER(Joystick, "com.plindex.models.Joystick", "platform.display.Sprite") {
    c.constructor<>()
        .field("center", &Joystick::center)
        .field("outerRadius", &Joystick::outerRadius)
        .field("innerRadius", &Joystick::innerRadius)
        .field("joystickBounds", &Joystick::joystickBounds)
        .field("joystickTouchID", &Joystick::joystickTouchID)
        .field("id", &Joystick::id)
        .field("joystickDistance", &Joystick::joystickDistance)
        .field("joystickDirection", &Joystick::joystickDirection)
        .field("joystickDefaultDirection", &Joystick::joystickDefaultDirection)
        .field("joystickType", &Joystick::joystickType)
        .field("hideWhenReleased", &Joystick::hideWhenReleased)
        .field("outerImage", &Joystick::outerImage)
        .field("innerImage", &Joystick::innerImage)
        .field("outerAlphaWhenReleased", &Joystick::outerAlphaWhenReleased)
        .field("outerAlphaWhenPressed", &Joystick::outerAlphaWhenPressed)
        .field("innerAlphaWhenReleased", &Joystick::innerAlphaWhenReleased)
        .field("innerAlphaWhenPressed", &Joystick::innerAlphaWhenPressed)
        .field("isPressed", &Joystick::isPressed)
        .method<&Joystick::start>("start")
        .method<&Joystick::stop>("stop")
        .method<&Joystick::onTouchBegin>("onTouchBegin")
        .method<&Joystick::onTouchMove>("onTouchMove")
        .method<&Joystick::onTouchEnd>("onTouchEnd")
        .method<&Joystick::onMouseDown>("onMouseDown")
        .method<&Joystick::onMouseMove>("onMouseMove")
        .method<&Joystick::onMouseUp>("onMouseUp")
        .method<&Joystick::onBegin>("onBegin")
        .method<&Joystick::onMove>("onMove")
        .method<&Joystick::onEnd>("onEnd")
        .staticField("joystickMap", &Joystick::joystickMap)
        .constant("fixedCenter", Joystick::fixedCenter)
        .constant("showWherePressed", Joystick::showWherePressed)
        .staticField("viewOffsetX", &Joystick::viewOffsetX)
        .staticField("viewOffsetY", &Joystick::viewOffsetY)
        .staticField("initialized", &Joystick::initialized)
        .staticMethod<&Joystick::addJoystick>("addJoystick")
        .staticMethod<&Joystick::removeJoystick>("removeJoystick")
        .staticMethod<&Joystick::getJoystickDisDir>("getJoystickDisDir", {true})
        .staticMethod<&Joystick::setJoystickCenter>("setJoystickCenter")
        .staticMethod<&Joystick::getJoystickCenter>("getJoystickCenter", {true})
        .staticMethod<&setRadiusByName>("setJoystickRadius")
        .staticMethod<&Joystick::getJoystickRadius>("getJoystickRadius", {true})
        .staticMethod<&Joystick::alwaysHideRJ>("alwaysHideRJ")
        .staticMethod<&Joystick::setDefaultDirection>("setDefaultDirection")
        .staticMethod<&Joystick::isJoystickPressed>("isJoystickPressed")
        .staticMethod<&Joystick::setTouchRegionForRJ>("setTouchRegionForRJ")
        .staticMethod<&Joystick::getTouchRegionPropertyForRJ>("getTouchRegionPropertyForRJ")
        .staticMethod<&Joystick::setJoystickImage>("setJoystickImage")
        .staticMethod<&setAlphaByName>("setJoystickAlpha");
}

}  // namespace plindex
