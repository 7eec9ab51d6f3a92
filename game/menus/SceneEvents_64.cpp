/*
 * Shows the end-of-game summary line by line and then waits for a key to return to the menu.
 * init() counts the power-ups and grants the achievements once; after that the step counter is the
 * only clock, raised by step() and read by drawSummary() to decide which lines are visible. Play
 * time and deaths come from the global blocks, not from the attributes.
 */
#include "game/menus/SceneEvents_64.h"

#include <algorithm>

#include "core/Closure.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/utils/Utils.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "game/TimeConversions.h"
#include "game/menus/SavedGame.h"
#include "platform/achievements/Achievements.h"

namespace scripts {

using core::Ref;
using core::Value;
using Globals = Design_19_19_GlobalCustomBlocks;

namespace {

constexpr int kTitleFont = 170, kSummaryFont = 173, kEndingSound = 87;
/// Steps after which each line shows, and after which the return key is taken.
constexpr double kTitleShown = 50, kTimeShown = 150, kPowerupsShown = 230, kDeathsShown = 310, kReturnTaken = 320;

}  // namespace

void SceneEvents_64::init() {
    moveCameraTo(getSceneWidth() * 0.5, getSceneHeight() * 0.5);
    countPowerups();
    playSound(getSound(kEndingSound));
    setAchievements();
    onDraw([this](const Ref<plindex::G>& g) {
        if (g) drawSummary(*g);
    });
    onUpdate([this] { step(); });
}

void SceneEvents_64::countPowerups() {
    // Four power-ups are on the way through the game whatever the player does.
    set_Powerups(4);
    const Value rapidFire = getGameAttribute("Rapid Fire");
    // Any value except null and false counts as having the power-up.
    if (!rapidFire.isNull() && !(rapidFire.isBool() && !rapidFire.rawBool())) set_Powerups(_Powerups + 1);
    if (const Ref<core::StrMap> hearts = getGameAttribute("Health Map").as<core::StrMap>()) {
        const Ref<core::StrMap> copy = plindex::Utils::copyMap(hearts);
        // A room counts when its value truncates to 1, so 0 and 2 add nothing. With Rapid Fire and
        // four such rooms the sum is 4 + 1 + 4 = 9, the total the summary prints.
        for (const std::string& room : copy->map.keys())
            if (core::truncToInt(asNumber(copy->get(room))) == 1) set_Powerups(_Powerups + 1);
    }
}

void SceneEvents_64::setAchievements() {
    platform::Achievements& store = platform::Achievements::current();
    const Value totalHealth = getGameAttribute("Total Health");
    // Exactly 3 is what a new game starts with.
    if (totalHealth.isNumber() && totalHealth.toFloat() == 3) store.setAchievement("Three_Hearts");
    if (Globals::deaths <= 5) store.setAchievement("Careful");
    // Play time is in hundredths of a second, as drawSummary() converts it: 240000 is 2400 seconds
    // or 40 minutes, and 120000 is 20. The limits are inclusive, and a run within 20 minutes earns
    // both.
    if (Globals::gameTime <= 240000) store.setAchievement("Done_In_40");
    if (Globals::gameTime <= 120000) store.setAchievement("Done_In_20");
}

void SceneEvents_64::step() {
    const bool returnPressed = isKeyPressed("Escape") || isKeyPressed("Enter") || isKeyPressed("Space");
    // The key is taken once the counter has passed 320, just after the deaths line appears. The
    // transition check keeps a second press from loading and switching again during the fade.
    if (returnPressed && _DrawCounter > kReturnTaken && !isTransitioning()) {
        stopAllSounds();
        // Back to the last save, keeping the larger play time and death count.
        loadGame(kSaveSlot, Value(core::closure(this, 0, [](bool) {
                     // This runs as the load's callback, so the attributes compared here are the
                     // ones from the slot.
                     Globals::_customBlock_setGameTime(std::max(Globals::gameTime, asNumber(getGameAttribute("Time"))));
                     Globals::_customBlock_setDeaths(std::max(Globals::deaths, asNumber(getGameAttribute("Deaths"))));
                 })));
        switchScene(21, createFadeOut(1, 0), createFadeIn(1, 0));
    }
    set_DrawCounter(_DrawCounter + 1);
}

void SceneEvents_64::drawSummary(plindex::G& g) {
    if (_DrawCounter > kTitleShown) {
        const Ref<plindex::Font> title = getFont(kTitleFont);
        g.setFont(title);
        const std::string text = "GAME COMPLETE!";
        // Without a usable font the width is 0, and the text then starts at the middle of the
        // screen.
        const double width =
            title && title->font ? title->font->getTextWidth(text, title->letterSpacing) / plindex::Engine::SCALE : 0;
        g.drawString(text, (getScreenWidth() - width) * 0.5, 30);
    }
    // Set again on each draw, since the title may have changed the font.
    g.setFont(getFont(kSummaryFont));
    if (_DrawCounter > kTimeShown)
        g.drawString("TIME = " + TimeConversions::convertTime(Globals::gameTime, "cs", "hh:mm:ss"), 80, 120);
    if (_DrawCounter > kPowerupsShown) g.drawString("POWERUPS = " + Value(_Powerups).toText() + "/9", 80, 160);
    if (_DrawCounter > kDeathsShown) g.drawString("DEATHS = " + Value(Globals::deaths).toText(), 80, 200);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_64)

}  // namespace scripts
