#pragma once
// A boss arena of the running game, headless: the arena entered with a given "Bosses Killed", the
// player and the boss put where a test wants them (the scene's own when it places them, made
// otherwise), and the event sheets of both read as the game's scripts see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

namespace bossfight {

using ActorRef = std::shared_ptr<plindex::Actor>;

/// Starts the game and enters the arena with "Bosses Killed" as given and sounds on.
inline void enterArena(play::GameHarness& h, int sceneID, const core::Value& bossesKilled) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    h.setAttribute("Bosses Killed", bossesKilled);
    ASSERT_TRUE(h.enterScene(sceneID)) << "scene " << sceneID;
    ASSERT_TRUE(h.soundsOn());
}

/// The live actor of the type (the scene's, when it places one), else a new one; put at (x, y).
inline ActorRef placeActor(play::GameHarness& h, int typeID, double x, double y) {
    ActorRef a = h.actorOfType(typeID);
    if (!a) a = plindex::Script::createRecycledActor(plindex::Script::getActorType(typeID), x, y, plindex::Script::MIDDLE);
    if (a) {
        a->setX(x, true, true);
        a->setY(y, true, true);
    }
    return a;
}

/// The player (the room's, else a new one) held at (x, y): gravity off and standing still, so it
/// neither falls out of the room nor moves unless the test moves it.
inline ActorRef holdPlayer(play::GameHarness& h, double x, double y) {
    ActorRef p = placeActor(h, 1, x, y);
    if (p) {
        p->setIgnoreGravity(true);
        p->setXVelocity(0);
        p->setYVelocity(0);
    }
    return p;
}

/// A new actor of the type at (x, y).
inline ActorRef makeActor(int typeID, double x, double y) {
    return plindex::Script::createRecycledActor(plindex::Script::getActorType(typeID), x, y, plindex::Script::MIDDLE);
}

/// The script of a behaviour or event sheet, by behaviour name, of the actor (null: the scene).
template <class T>
std::shared_ptr<T> sheet(play::GameHarness& h, const ActorRef& a, const std::string& name) {
    const auto& manager = a ? a->behaviors : h.engine().behaviors;
    if (!manager) return nullptr;
    const auto b = manager->find(name);
    return b ? std::dynamic_pointer_cast<T>(b->script) : nullptr;
}

/// A boss of the type alone in its arena, made at (x, y), and driven by the test rather than by the
/// arena: the arena's sheet is switched off and any boss the scene placed is removed.
inline ActorRef bossAlone(play::GameHarness& h, int typeID, double x, double y) {
    h.engine().behaviors->disableBehavior("SceneEvents_" + std::to_string(h.sceneID()));
    for (const ActorRef& other : h.actorsOfType(typeID)) plindex::Script::recycleActor(other);
    return makeActor(typeID, x, y);
}

/// Starts a boss's fight as its arena does: "Active" written on the boss.
inline void activate(const ActorRef& boss) { boss->setActorValue("Active", core::Value(true)); }

/// The actors of a type that came alive in the last step (live now, not live at the previous
/// look), with the step they were seen in.
class NewActors {
public:
    explicit NewActors(int typeID) : typeID_(typeID) {}
    /// Looks after a step; the actors new in it.
    std::vector<ActorRef> look(const play::GameHarness& h) {
        std::vector<ActorRef> now = h.actorsOfType(typeID_), fresh;
        for (const ActorRef& a : now)
            if (std::find(seen_.begin(), seen_.end(), a) == seen_.end()) fresh.push_back(a);
        seen_ = now;
        for (size_t i = 0; i < fresh.size(); ++i) steps.push_back(h.steps());
        return fresh;
    }
    std::vector<long> steps;  ///< the step of every new actor seen so far

private:
    int typeID_;
    std::vector<ActorRef> seen_;
};

/// The sound IDs played since the last clear, in order.
inline std::vector<int> soundIDs(const play::GameHarness& h) {
    std::vector<int> out;
    for (const auto& s : h.sounds()) out.push_back(s.soundID);
    return out;
}

/// The step in which a sound first started since the last clear; -1 when it did not.
inline long stepOfSound(const play::GameHarness& h, int soundID) {
    for (const auto& s : h.sounds())
        if (s.soundID == soundID) return s.step;
    return -1;
}

}  // namespace bossfight
