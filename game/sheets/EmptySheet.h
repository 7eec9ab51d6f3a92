#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Scenes whose event sheet ("scripts.SceneEvents_" + ID) carries no logic.
inline constexpr int kEmptySceneSheets[] = {0,  24, 25, 26, 27, 28, 30, 31, 32, 33, 35, 36, 37,
                                            39, 40, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54,
                                            56, 57, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68, 69};
/// Actor types whose event sheet ("scripts.ActorEvents_" + ID) carries no logic.
inline constexpr int kEmptyActorSheets[] = {1,   6,   8,   10,  12,  23,  32,  36,  40,  46,
                                            48,  54,  58,  60,  94,  113, 124, 126, 128, 130,
                                            132, 136, 147, 149, 153, 155, 157, 159};

/// An event sheet without logic: no attributes, an `init` that does nothing, the empty
/// `forwardMessage`. One class per sheet, registered under the sheet's name.
template <int ID, class Base>
class EmptySheet : public GameScript<EmptySheet<ID, Base>, Base> {
    VOSTRIK_CLASS(EmptySheet)
    using Self = EmptySheet;
    using Inherited = GameScript<EmptySheet, Base>;
    using Inherited::Inherited;
};

}  // namespace scripts
