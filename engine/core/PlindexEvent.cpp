/*
 * Builds an event from its code and text, and registers the class so that scripts can create
 * events and read the codes by name. The codes run in blocks: advertising from 100, game centre
 * from 300, keyboard from 400. Within a block the offsets are regular: a FULL_AD code is its AD
 * code plus 5 (102 and 107 for loaded), and a game centre failure is its success code plus 4 (301
 * and 305 for a score).
 */
#include "engine/core/PlindexEvent.h"
#include "core/Registry.h"

namespace plindex {

// Inside the initialisers the names mean the parameters, so the move empties the by-value argument
// and not the member.
PlindexEvent::PlindexEvent(int type, std::string data1) : type(type), data1(std::move(data1)) {}

VOSTRIK_REGISTER(PlindexEvent, "com.plindex.event.PlindexEvent", "") {
    using E = PlindexEvent;
    c.constructor<int, std::string>({core::Value(std::string())})
        .field("type", &E::type)
        .field("data1", &E::data1)
        .staticField("AD_USER_OPEN", &E::AD_USER_OPEN)
        .staticField("AD_USER_CLOSE", &E::AD_USER_CLOSE)
        .staticField("AD_LOADED", &E::AD_LOADED)
        .staticField("AD_FAILED", &E::AD_FAILED)
        .staticField("AD_CLICKED", &E::AD_CLICKED)
        .staticField("FULL_AD_USER_OPEN", &E::FULL_AD_USER_OPEN)
        .staticField("FULL_AD_USER_CLOSE", &E::FULL_AD_USER_CLOSE)
        .staticField("FULL_AD_LOADED", &E::FULL_AD_LOADED)
        .staticField("FULL_AD_FAILED", &E::FULL_AD_FAILED)
        .staticField("FULL_AD_CLICKED", &E::FULL_AD_CLICKED)
        .staticField("GAME_CENTER_READY", &E::GAME_CENTER_READY)
        .staticField("GAME_CENTER_SCORE", &E::GAME_CENTER_SCORE)
        .staticField("GAME_CENTER_ACHIEVEMENT", &E::GAME_CENTER_ACHIEVEMENT)
        .staticField("GAME_CENTER_ACHIEVEMENT_RESET", &E::GAME_CENTER_ACHIEVEMENT_RESET)
        .staticField("GAME_CENTER_READY_FAIL", &E::GAME_CENTER_READY_FAIL)
        .staticField("GAME_CENTER_SCORE_FAIL", &E::GAME_CENTER_SCORE_FAIL)
        .staticField("GAME_CENTER_ACHIEVEMENT_FAIL", &E::GAME_CENTER_ACHIEVEMENT_FAIL)
        .staticField("GAME_CENTER_ACHIEVEMENT_RESET_FAIL", &E::GAME_CENTER_ACHIEVEMENT_RESET_FAIL)
        .staticField("KEYBOARD_EVENT", &E::KEYBOARD_EVENT)
        .staticField("KEYBOARD_DONE", &E::KEYBOARD_DONE)
        .staticField("KEYBOARD_SHOW", &E::KEYBOARD_SHOW)
        .staticField("KEYBOARD_HIDE", &E::KEYBOARD_HIDE);
}

}  // namespace plindex
