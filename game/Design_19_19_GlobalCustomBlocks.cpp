/*
 * Turns a control's name into display text for its key, and puts the game-wide values and their
 * blocks in the registry under their own names. The text is worked out again on each call from the
 * engine's control map, with nothing kept here.
 */
#include "game/Design_19_19_GlobalCustomBlocks.h"

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "game/ScriptRegistration.h"

namespace scripts {

std::string Design_19_19_GlobalCustomBlocks::_customBlock_keyNameOfControl(const std::string& control) {
    const core::Ref<core::StrMap> controls = plindex::Input::getControlMap();
    // `keys` owns nothing; the local reference `controls` holds the map while the pointer is in
    // use.
    const core::Array* keys = controls ? controls->get(control).array() : nullptr;
    // Only the first key counts: a list of 37 and 65 gives 37. A missing map, an entry that is not
    // a list and an empty list all give 0, which is still looked up as a key code.
    const int code = keys && keys->length() > 0 ? keys->get(0).toInt() : 0;
    const std::string name = plindex::Key::nameOfKey(code);
    // The whole name must match, so a longer name that contains one of these words comes back
    // unchanged.
    if (name == "LEFT" || name == "RIGHT" || name == "UP" || name == "DOWN") return name + " ARROW";
    return name;
}

// Writes by name to the statics are refused: they are read-only by name.
VOSTRIK_REGISTER(Design_19_19_GlobalCustomBlocks, "scripts.Design_19_19_GlobalCustomBlocks",
                 "com.plindex.behavior.SceneScript") {
    using G = Design_19_19_GlobalCustomBlocks;
    describeGameScript(c);
    // As the fields refuse writes, a change by name goes through a set block; `scMode` has a get
    // block only.
    c.staticField("currHealth", &G::currHealth, false)
        .staticField("scMode", &G::scMode, false)
        .staticField("startMusic", &G::startMusic, false)
        .staticField("gameTime", &G::gameTime, false)
        .staticField("deaths", &G::deaths, false)
        .staticMethod<&G::_customBlock_getCurrHealth>("_customBlock_getCurrHealth")
        .staticMethod<&G::_customBlock_setCurrHealth>("_customBlock_setCurrHealth")
        .staticMethod<&G::_customBlock_getScMode>("_customBlock_getScMode")
        .staticMethod<&G::_customBlock_getStartMusic>("_customBlock_getStartMusic")
        .staticMethod<&G::_customBlock_setStartMusic>("_customBlock_setStartMusic")
        .staticMethod<&G::_customBlock_keyNameOfControl>("_customBlock_keyNameOfControl")
        .staticMethod<&G::_customBlock_getGameTime>("_customBlock_getGameTime")
        .staticMethod<&G::_customBlock_setGameTime>("_customBlock_setGameTime")
        .staticMethod<&G::_customBlock_getDeaths>("_customBlock_getDeaths")
        .staticMethod<&G::_customBlock_setDeaths>("_customBlock_setDeaths");
}

}  // namespace scripts
