// Script statics: pseudo-Unicode text, the online and mobile service stubs, atlases, fonts,
// debug drawing and exit.
#include <cstdint>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"
#include "engine/models/Atlas.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/script/ScriptMedia.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "platform/app/Application.h"

namespace plindex {

std::string Script::gameURL() {
    return std::string();
}

// Copies ASCII bytes unchanged and replaces each multi-byte UTF-8 sequence with "~x" and its code
// point in uppercase hex, padded to at least four digits. For example, the bytes C3 A9 become
// "~x00E9", and F0 9F 98 80 becomes "~x1F600". Malformed input is not rejected; every byte is
// still consumed, so the loop always ends.
std::string Script::convertToPseudoUnicode(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // char may be signed, in which case bytes from 0x80 up would compare as negative and pass
        // for ASCII without this cast.
        const auto byte = uint8_t(text[i]);
        if (byte < 0x80) {
            out += char(byte);
            ++i;
            continue;
        }
        // Marks the end of the unbroken stretch of non-ASCII bytes, so that decoding cannot
        // swallow an ASCII character that follows a truncated sequence.
        size_t runEnd = i;
        while (runEnd < n && uint8_t(text[runEnd]) >= 0x80) ++runEnd;
        while (i < runEnd) {
            // A lead asks for one continuation per leading 1 after the first; the continuations
            // come only from this run, so a sequence cut short decodes from the bytes it has.
            const uint32_t lead = uint8_t(text[i++]);
            // For lead C3 (binary 11000011) the count is 1, for E2 it is 2 and for F0 it is 3.
            int wanted = 0;
            while (wanted < 7 && (lead << wanted & 0xC0) == 0xC0) ++wanted;
            // Strips the length marker from the lead. C3 with one continuation is masked with 0x1F
            // and leaves 3; adding A9 then gives 3 * 64 + 0x29 = 0xE9. A stray continuation byte
            // has wanted 0 and keeps its low six bits, so a lone A9 comes out as "~x0029".
            uint64_t value = lead & (0x7Fu >> (wanted + 1));
            for (int k = 0; k < wanted && i < runEnd; ++k) value = (value << 6) | (uint8_t(text[i++]) & 0x3F);
            // Sixteen places are enough: at most seven continuations of six bits give 42 bits, or
            // 11 hex digits.
            char digits[16];
            int d = 0;
            // Digits are produced lowest first and so are written out backwards below. A value of
            // 0 produces none, and the padding alone then yields "0000".
            for (uint64_t v = value; v != 0; v >>= 4) digits[d++] = HEX[v & 0xF];
            out += "~x";
            for (int pad = d; pad < 4; ++pad) out += '0';
            while (d > 0) out += digits[--d];
        }
    }
    return out;
}

// The online and mobile services do not exist on this platform: every stub answers a constant.
void Script::newgroundsShowAd() {}
void Script::newgroundsUnlockMedal(const std::string&) {}
void Script::newgroundsSubmitScore(const std::string&, double) {}
void Script::newgroundsShowScore(const std::string&) {}
void Script::newgroundsSetMedalPosition(int, int) {}
void Script::newgroundsHelper(const core::Value&) {}
void Script::kongregateInitAPI() {}
void Script::kongregateSubmitStat(const std::string&, double) {}
// The three Kongregate getters agree with each other: a guest, named "Guest", with user ID 0.
bool Script::kongregateIsGuest() {
    return true;
}
std::string Script::kongregateGetUsername() {
    return "Guest";
}
int Script::kongregateGetUserID() {
    return 0;
}
void Script::vibrate(double) {}
void Script::showKeyboard() {}
void Script::hideKeyboard() {}
void Script::setKeyboardText(const std::string&) {}
void Script::setIconBadgeNumber(int) {}
void Script::initGooglePlayGames() {}
void Script::stopGooglePlayGames() {}
bool Script::getGPGConnectionInfo(int) {
    return false;
}
void Script::showGPGAchievements() {}
void Script::showGPGLeaderboards() {}
void Script::showGPGLeaderboard(const std::string&) {}
void Script::showGPGQuests() {}
void Script::unlockGPGAchievement(const std::string&) {}
void Script::incrementGPGAchievement(const std::string&, int) {}
void Script::submitGPGScore(const std::string&, int) {}
void Script::updateGPGEvent(const std::string&, int) {}
// A new empty array on each call, not null, so scripts can loop over the result directly and
// changing it affects no other caller.
core::Ref<core::Array> Script::getCompletedGPGQuests() {
    return core::Array::make();
}
void Script::gameCenterInitialize() {}
bool Script::gameCenterIsAuthenticated() {
    return false;
}
// The answer is the literal text "None", not an empty string, so a script should ask
// gameCenterIsAuthenticated instead of testing the name for emptiness.
std::string Script::gameCenterGetPlayerName() {
    return "None";
}
std::string Script::gameCenterGetPlayerID() {
    return "None";
}
void Script::gameCenterShowAchievements() {}
void Script::gameCenterResetAchievements() {}
void Script::gameCenterSubmitScore(double, const std::string&) {}
void Script::gameCenterSubmitAchievement(const std::string&, double) {}
void Script::gameCenterShowLeaderboard(const std::string&) {}
void Script::gameCenterShowBanner(const std::string&, const std::string&) {}
void Script::showAlert(const std::string&, const std::string&) {}
void Script::abortTween(const core::Value&) {}

// Only records the request in the engine's table, with the ID as both key and value; the atlas is
// not loaded by this call. Scripts can check atlasIsLoaded later. The unload table is left
// untouched.
void Script::loadAtlas(int atlasID) {
    if (engine) replaceKey(*engine->atlasesToLoad, atlasID, core::Value(atlasID));
}

void Script::unloadAtlas(int atlasID) {
    if (engine) replaceKey(*engine->atlasesToUnload, atlasID, core::Value(atlasID));
}

// Looks in the game model rather than the engine's request tables, so a pending request does not
// count as loaded. An ID with no atlas answers false.
bool Script::atlasIsLoaded(int atlasID) {
    const core::Ref<Atlas> atlas = GameModel::get()->atlases.get(atlasID);
    return atlas && atlas->active;
}

core::Ref<Font> Script::getFont(int fontID) {
    return script::resourceAs<Font>(fontID);
}

namespace {
// Both public switches come through here so that the flag and the clearing stay together. The flag
// is set even when physics is off or no drawer exists yet.
void setDebugDrawing(bool on) {
    Engine::DEBUG_DRAW = on;
    // No stale picture stays on the debug layer after either switch.
    if (!Engine::NO_PHYSICS && Engine::debugDrawer)
        if (physics::P2DebugGraphics* sprite = Engine::debugDrawer->getSprite()) sprite->clear();
}
}  // namespace

void Script::enableDebugDrawing() {
    setDebugDrawing(true);
}

void Script::disableDebugDrawing() {
    setDebugDrawing(false);
}

// Unlike the engine calls above, which do nothing when the engine is missing, this raises a script
// error if there is no application or it has not opened yet.
void Script::exitGame() {
    platform::Application* app = platform::Application::current();
    // The null test must stay first, since opened() is called on the same pointer.
    if (!app || !app->opened()) throw core::ScriptError("exitGame: the display layer has no stage yet");
    app->quit();
}

}  // namespace plindex
