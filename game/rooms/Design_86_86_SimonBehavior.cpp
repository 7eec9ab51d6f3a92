#include "game/rooms/Design_86_86_SimonBehavior.h"

#include <algorithm>
#include <string>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

namespace {

constexpr int kPlayer = 1, kButton = 110, kDoor = 96;

/// "Simon Map", made anew should the game attributes lack it.
core::StrMap& simonMap() {
    core::Value v = plindex::Script::getGameAttribute("Simon Map");
    if (!v.map()) {
        v = core::Value(core::StrMap::make());
        plindex::Script::setGameAttribute("Simon Map", v);
    }
    return *v.map();
}

}  // namespace

bool Design_86_86_SimonBehavior::roomSolved() {
    const core::Value entry = simonMap().get(getCurrentSceneName());
    return entry.isNumber() && entry.toFloat() == 1;
}

void Design_86_86_SimonBehavior::init() {
    set_Started(false);
    set_ButtonList(newList());
    set_SequenceList(newList());
    const bool solved = roomSolved();
    for (const auto& door : liveActorsOfType(kDoor))
        if (!solved) door->setAnimation("Closed");
    // The puzzle starts once the player is far enough into the room.
    onUpdate([this] {
        const std::string scene = getCurrentSceneName();
        for (const auto& player : liveActorsOfType(kPlayer)) {
            const double x = player->getX(true);
            if ((scene == "Simon Says 1" || scene == "Simon Says 3") && x < 100) continue;
            if (scene == "Simon Says 2" && x > 500) continue;
            if (!_Started) {
                for (const auto& button : liveActorsOfType(kButton)) _ButtonList->push(core::Value(button));
                _customEvent_start();
                set_Started(true);
            }
        }
    });
}

void Design_86_86_SimonBehavior::_customEvent_start() {
    _SequenceList->clear();
    _SequenceList->push(core::Value(0));
    const std::string scene = getCurrentSceneName();
    if (scene == "Simon Says 1") {
        // Indexes from the first three buttons, or from fewer when the room has fewer.
        const int top = std::min(2, _ButtonList->length() - 1);
        for (int count = 1; count <= 3; ++count) {
            std::string text;
            for (int i = 0; i < count && top >= 0; ++i)
                text += (text.empty() ? "" : ",") + std::to_string(randomInt(0, top));
            _SequenceList->push(core::Value(text));
        }
    } else if (scene == "Simon Says 2" || scene == "Simon Says 3") {
        const int first = scene == "Simon Says 2" ? 3 : 2;
        for (int count = first; count < first + 3; ++count)
            sayToScene("Simon Behavior", "_customBlock_addSequence", core::Array::make({core::Value(count)}));
    }
    set_Round(1);
    _customEvent_startRound();
}

void Design_86_86_SimonBehavior::_customBlock_addSequence(double count) {
    set_TempText("");
    // A room without buttons gets an empty sequence: there is nothing to press.
    const int top = _ButtonList->length() - 1;
    for (int i = 0; i < int(count) && top >= 0; ++i) {
        const std::string index = std::to_string(randomInt(0, top));
        set_TempText(_TempText.empty() ? index : _TempText + "," + index);
    }
    _SequenceList->push(core::Value(_TempText));
}

void Design_86_86_SimonBehavior::_customEvent_startRound() {
    if (_Round >= _SequenceList->length()) {
        simonMap().set(getCurrentSceneName(), core::Value(1));
        for (const auto& door : liveActorsOfType(kDoor)) door->setAnimation("Open");
        sayToScene("Sound Manager", "_customBlock_playDoorSound");
        return;
    }
    const std::vector<int> indexes = roundIndexes();
    for (size_t i = 0; i < indexes.size(); ++i) {
        later(double(i) * 1000, nullptr, [this, index = indexes[i]] {
            const core::Ref<plindex::Actor> button = buttonAt(index);
            if (!button) return;
            button->setActorValue("Blink", core::Value(true));
            later(500, nullptr, [button] { button->setActorValue("Blink", core::Value(false)); });
        });
    }
    set_ButtonCount(0);
    _customEvent_nextButton();
}

void Design_86_86_SimonBehavior::_customEvent_nextButton() {
    const std::vector<int> indexes = roundIndexes();
    if (_ButtonCount >= double(indexes.size())) {
        set_ActiveButton(nullptr);
        set_Round(_Round + 1);
        _customEvent_startRound();
        return;
    }
    set_ActiveButton(buttonAt(indexes[size_t(_ButtonCount)]));
    set_ButtonCount(_ButtonCount + 1);
}

core::Ref<plindex::Actor> Design_86_86_SimonBehavior::_customBlock_getActiveButton() {
    return _ActiveButton;
}

std::vector<int> Design_86_86_SimonBehavior::roundIndexes() const {
    std::vector<int> out;
    const std::string text = _SequenceList->get(int(_Round)).toText();
    if (text.empty()) return out;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        out.push_back(int(asNumber(core::Value(text.substr(from, comma - from)))));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

core::Ref<plindex::Actor> Design_86_86_SimonBehavior::buttonAt(int index) const {
    return _ButtonList->get(index).as<plindex::Actor>();
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_86_86_SimonBehavior)

}  // namespace scripts
