#include "game/rooms/Design_86_86_SimonBehavior.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

namespace {

constexpr int kPlayer = 1, kButton = 110, kDoor = 96;
/// The most presses a round holds (one plays a second).
constexpr int kMostPresses = 1000;

/// "Simon Map", made anew should the game attributes lack it. The caller shares the map: with no
/// running engine the game attributes keep nothing, and the new map lives only as long as this.
core::Ref<core::StrMap> simonMap() {
    if (core::Ref<core::StrMap> map = plindex::Script::getGameAttribute("Simon Map").as<core::StrMap>())
        return map;
    const core::Ref<core::StrMap> made = core::StrMap::make();
    plindex::Script::setGameAttribute("Simon Map", core::Value(made));
    return made;
}

}  // namespace

bool Design_86_86_SimonBehavior::roomSolved() {
    const core::Value entry = simonMap()->get(getCurrentSceneName());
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
    const std::optional<int> presses = wholeNumberIn(count, 0, kMostPresses);
    if (!presses) throw std::invalid_argument(core::outOfRange(core::Value(count), 0, kMostPresses));
    set_TempText("");
    // A room without buttons gets an empty sequence: there is nothing to press.
    const int top = _ButtonList->length() - 1;
    for (int i = 0; i < *presses && top >= 0; ++i) {
        const std::string index = std::to_string(randomInt(0, top));
        set_TempText(_TempText.empty() ? index : _TempText + "," + index);
    }
    _SequenceList->push(core::Value(_TempText));
}

void Design_86_86_SimonBehavior::_customEvent_startRound() {
    // A round without presses is over at once and the next starts: in this loop, so that any
    // number of them ends.
    while (true) {
        if (_Round >= _SequenceList->length()) {
            simonMap()->set(getCurrentSceneName(), core::Value(1));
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
        // A round that names no entry of the list (below 0, no number) has nothing to press and
        // leads to no next one: no button is active until the puzzle starts again.
        if (!wholeNumberIn(_Round, 0, _SequenceList->length() - 1)) {
            set_ActiveButton(nullptr);
            return;
        }
        if (!nextPress(indexes)) return;
    }
}

void Design_86_86_SimonBehavior::_customEvent_nextButton() {
    if (nextPress(roundIndexes())) _customEvent_startRound();
}

bool Design_86_86_SimonBehavior::nextPress(const std::vector<int>& indexes) {
    if (_ButtonCount >= double(indexes.size())) {
        set_ActiveButton(nullptr);
        set_Round(_Round + 1);
        return true;
    }
    // A count that names no press of the round (below 0, no number) makes no button active.
    const std::optional<int> press = wholeNumberIn(_ButtonCount, 0, int(indexes.size()) - 1);
    set_ActiveButton(press ? buttonAt(indexes[size_t(*press)]) : nullptr);
    set_ButtonCount(_ButtonCount + 1);
    return false;
}

core::Ref<plindex::Actor> Design_86_86_SimonBehavior::_customBlock_getActiveButton() {
    return _ActiveButton;
}

std::vector<int> Design_86_86_SimonBehavior::roundIndexes() const {
    std::vector<int> out;
    const std::optional<int> round = wholeNumberIn(_Round, 0, _SequenceList->length() - 1);
    if (!round) return out;
    const std::string text = _SequenceList->get(*round).toText();
    if (text.empty()) return out;
    // A piece that names no button of the list is no press; a round plays its first presses only.
    const int buttons = _ButtonList->length();
    for (size_t from = 0; out.size() < size_t(kMostPresses);) {
        const size_t comma = text.find(',', from);
        const double piece = asNumber(core::Value(text.substr(from, comma - from)));
        if (const std::optional<int> index = wholeNumberIn(piece, 0, buttons - 1)) out.push_back(*index);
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
