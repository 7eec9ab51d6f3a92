#pragma once
#include <vector>

#include "game/GameScript.h"

namespace scripts {

/// The memory puzzle's scene behaviour "Simon Behavior": the buttons, the random sequences, the rounds and
/// their playback.
class Design_86_86_SimonBehavior : public SceneGameScript<Design_86_86_SimonBehavior> {
    VOSTRIK_GAME_SCRIPT(Design_86_86_SimonBehavior)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Started, "Started", Boolean, false),
        (ButtonList, "Button List", List, ),
        (SequenceList, "Sequence List", List, ),
        (Round, "Round", Number, 0),
        (ActiveButton, "Active Button", Actor, ),
        (ButtonCount, "Button Count", Number, 0),
        (TempText, "Temp Text", Text, ))
    // clang-format on

    virtual void _customEvent_start();
    virtual void _customEvent_startRound();
    virtual void _customEvent_nextButton();
    virtual void _customBlock_addSequence(double count);
    virtual core::Ref<plindex::Actor> _customBlock_getActiveButton();
    VOSTRIK_CUSTOM(_customEvent_start, _customEvent_startRound, _customEvent_nextButton,
                   _customBlock_addSequence, _customBlock_getActiveButton)

    void init() override;

    /// True when the game attribute "Simon Map" records the running scene as solved (the number 1).
    static bool roomSolved();

private:
    /// The button indexes of the round's sequence text ("2,0,1"); none for an empty text or a
    /// round that names no entry of Sequence List.
    std::vector<int> roundIndexes() const;
    /// Makes the round's next press the active button and counts it; once the round has none
    /// left, no button is active, Round counts up and the result is true.
    bool nextPress(const std::vector<int>& indexes);
    /// The button at an index of Button List; null when there is none.
    core::Ref<plindex::Actor> buttonAt(int index) const;
};

}  // namespace scripts
