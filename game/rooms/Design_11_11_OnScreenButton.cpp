/*
 * Turns touches on a screen-anchored actor into presses and releases of a named control. Each
 * handler fetches the list of touch IDs held for the actor's type, tests the touch against the
 * widened button area, then changes the control, the animation and the list together. The list is
 * what tells a later move or end whether this touch had pressed.
 */
#include "game/rooms/Design_11_11_OnScreenButton.h"

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/ScriptRegistration.h"
#include "platform/display/TouchEvent.h"

namespace scripts {

void Design_11_11_OnScreenButton::init() {
    // The map is static, so the first button to initialise builds it and later ones share its
    // lists.
    if (!touchIDs) {
        touchIDs = core::StrMap::make();
        for (const char* type : {"Left Button", "Right Button", "Jump Button"})
            touchIDs->set(type, core::Value(core::Array::make()));
    }
    set_HorizontalOffset(10);
    set_VerticalOffset(40);
    actor->makeAlwaysSimulate();
    actor->anchorToScreen();
    actor->setAnimation(_NormalAnimation);
    if (_ShowOnlyinMobileGames) recycleActor(actor);
    // This platform keeps no touch listeners: the three handlers are registered for the record.
    onMultiTouchStart([this](const core::Ref<platform::TouchEvent>& e) { whenTouchStarts(*e); });
    onMultiTouchMove([this](const core::Ref<platform::TouchEvent>& e) { whenTouchMoves(*e); });
    onMultiTouchEnd([this](const core::Ref<platform::TouchEvent>& e) { whenTouchEnds(*e); });
    onMouseOverActor(actor, [] {});
}

bool Design_11_11_OnScreenButton::touchIsOnSelf(const platform::TouchEvent& touch) {
    using plindex::Engine;
    // Stage coordinates become the actor's own: with offset 20, SCALE 2 and screen scale 1, a
    // stageX of 220 gives 100.
    const double x = (touch.stageX - Engine::screenOffsetX) / (Engine::SCALE * Engine::screenScaleX);
    const double y = (touch.stageY - Engine::screenOffsetY) / (Engine::screenScaleY * Engine::SCALE);
    const double left = actor->getX(), top = actor->getY();
    // With the offset of 10, a button at x 100 and 50 wide accepts x strictly between 90 and 160.
    set_OnSelf(x > left - _HorizontalOffset && x < left + actor->getWidth() + _HorizontalOffset &&
               y > top - _VerticalOffset && y < top + actor->getHeight() + _VerticalOffset);
    return _OnSelf;
}

core::Ref<core::Array> Design_11_11_OnScreenButton::heldTouches() {
    const core::Ref<plindex::ActorType> type = actor->getType();
    // A type without an entry gets a new list that the map does not keep, so callers need no null
    // check.
    core::Ref<core::Array> held = touchIDs && type ? touchIDs->get(type->name).as<core::Array>() : nullptr;
    return held ? held : core::Array::make();
}

void Design_11_11_OnScreenButton::whenTouchStarts(const platform::TouchEvent& touch) {
    const core::Ref<core::Array> held = heldTouches();
    const core::Value id(touch.touchPointID);
    // Drops an entry left from an earlier touch with the same ID, even when this one misses the
    // button.
    held->remove(id);
    if (!touchIsOnSelf(touch)) return;
    simulateKeyPress(_Control);
    actor->setAnimation(_PressedAnimation);
    held->push(id);
}

void Design_11_11_OnScreenButton::whenTouchMoves(const platform::TouchEvent& touch) {
    const core::Ref<core::Array> held = heldTouches();
    const core::Value id(touch.touchPointID);
    const bool onSelf = touchIsOnSelf(touch);
    // Read before the list changes below, as it tells a touch sliding on from one already holding.
    set_WasTouching(held->contains(id));
    if (onSelf && !_WasTouching && _AllowSlide) {
        simulateKeyPress(_Control);
        actor->setAnimation(_PressedAnimation);
        held->push(id);
    } else if (!onSelf && _WasTouching) {
        // A press that slides off lets the control go, slide or not, so it never stays down.
        simulateKeyRelease(_Control);
        actor->setAnimation(_NormalAnimation);
        held->remove(id);
    }
}

void Design_11_11_OnScreenButton::whenTouchEnds(const platform::TouchEvent& touch) {
    const core::Ref<core::Array> held = heldTouches();
    const core::Value id(touch.touchPointID);
    const bool onSelf = touchIsOnSelf(touch);
    set_WasTouching(held->contains(id));
    // A touch that never pressed, or was let go by sliding off, must not release the control
    // again.
    if (!_WasTouching || !(onSelf || _AllowSlide)) return;
    simulateKeyRelease(_Control);
    held->remove(id);
    actor->setAnimation(_NormalAnimation);
}

VOSTRIK_REGISTER(Design_11_11_OnScreenButton, "scripts.Design_11_11_OnScreenButton",
                 "com.plindex.behavior.ActorScript") {
    using B = Design_11_11_OnScreenButton;
    describeGameScript(c);
    // A null map is what makes init build the lists anew.
    c.staticField("touchIDs", &B::touchIDs, false).staticInit([] { B::touchIDs = nullptr; });
}

}  // namespace scripts
