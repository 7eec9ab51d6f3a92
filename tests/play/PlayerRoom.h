#pragma once
// The player in a room of the running game: "Start Zone" with the room's own player, or one made
// where the room made none, placed where a test needs it; and short ways to read and drive its
// controller ("Player Behavior").
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "engine/behavior/Script.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "platform/display/BitmapData.h"
#include "tests/play/GameHarness.h"

namespace play {

inline constexpr int kPlayerType = 1;
inline constexpr int kStartZone = 23;

using Blocks = scripts::Design_19_19_GlobalCustomBlocks;

/// Enters "Start Zone", puts the player's top-left corner at (x, y) and lets it settle for
/// `settle` steps (a new player's dash needs 40 steps). Sounds are on and the recorders empty.
inline std::shared_ptr<plindex::Actor> playerInStartZone(GameHarness& h, double x = 120, double y = 380,
                                                         int settle = 60) {
    h.start();
    if (!h.enterScene(kStartZone)) {
        ADD_FAILURE() << "never reached Start Zone";
        return nullptr;
    }
    h.setAttribute("Mute", core::Value(false));
    h.setAttribute("Volume", core::Value(100));
    std::shared_ptr<plindex::Actor> p = h.actorOfType(kPlayerType);
    if (!p)
        p = plindex::Script::createRecycledActor(plindex::Script::getActorType(kPlayerType), x, y,
                                                 plindex::Script::MIDDLE);
    if (!p) {
        ADD_FAILURE() << "no player";
        return nullptr;
    }
    p->setX(x, true);
    p->setY(y, true);
    h.step(settle);
    h.clearRecorders();
    return p;
}

/// An attribute of the player's controller, by display name.
inline core::Value value(const std::shared_ptr<plindex::Actor>& p, const std::string& name) {
    return p->getValue("Player Behavior", name);
}
/// Writes an attribute of the controller by its internal name ("_RecentlyHit").
inline void setValue(const std::shared_ptr<plindex::Actor>& p, const std::string& field, const core::Value& v) {
    p->setValue("Player Behavior", field, v);
}
/// Calls a custom event of the controller by name.
inline void say(const std::shared_ptr<plindex::Actor>& p, const std::string& event) {
    p->say("Player Behavior", event, nullptr);
}

/// The IDs of the sounds played since the recorders were last cleared.
inline std::vector<int> soundIDs(const GameHarness& h) {
    std::vector<int> ids;
    for (const PlayedSound& s : h.sounds()) ids.push_back(s.soundID);
    return ids;
}

/// The pixels of the actor's current frame, to tell a filtered frame from a plain one.
inline std::vector<uint32_t> framePixels(const std::shared_ptr<plindex::Actor>& p) {
    std::vector<uint32_t> out;
    const auto img = p->getCurrentImage();
    if (!img) return out;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) out.push_back(img->getPixel32(x, y));
    return out;
}

/// Presses a control for one step and lets go.
inline void tap(GameHarness& h, const std::string& control) {
    h.pressControl(control);
    h.step();
    h.releaseControl(control);
}

}  // namespace play
