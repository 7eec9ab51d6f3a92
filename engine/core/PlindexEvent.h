#pragma once
#include <string>

#include "core/Class.h"

namespace plindex {

/// One event of a platform service (advertising, game centre, on-screen keyboard): a code and a
/// text value.
class PlindexEvent : public core::Object {
    VOSTRIK_CLASS(PlindexEvent)
    /// A missing or null `data1` becomes the empty text.
    explicit PlindexEvent(int type, std::string data1 = "");

    int type = 0;
    std::string data1;

    // Event codes.
    static inline int AD_USER_OPEN = 100;
    static inline int AD_USER_CLOSE = 101;
    static inline int AD_LOADED = 102;
    static inline int AD_FAILED = 103;
    static inline int AD_CLICKED = 104;
    static inline int FULL_AD_USER_OPEN = 105;
    static inline int FULL_AD_USER_CLOSE = 106;
    static inline int FULL_AD_LOADED = 107;
    static inline int FULL_AD_FAILED = 108;
    static inline int FULL_AD_CLICKED = 109;
    static inline int GAME_CENTER_READY = 300;
    static inline int GAME_CENTER_SCORE = 301;
    static inline int GAME_CENTER_ACHIEVEMENT = 302;
    static inline int GAME_CENTER_ACHIEVEMENT_RESET = 303;
    static inline int GAME_CENTER_READY_FAIL = 304;
    static inline int GAME_CENTER_SCORE_FAIL = 305;
    static inline int GAME_CENTER_ACHIEVEMENT_FAIL = 306;
    static inline int GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
    static inline int KEYBOARD_EVENT = 400;
    static inline int KEYBOARD_DONE = 401;
    static inline int KEYBOARD_SHOW = 402;
    static inline int KEYBOARD_HIDE = 403;
};

}  // namespace plindex
