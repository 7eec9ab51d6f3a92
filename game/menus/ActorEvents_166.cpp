#include "game/menus/ActorEvents_166.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_166::init() {
    onDraw([this](const core::Ref<plindex::G>& g) { drawVolume(*g); });
}

void ActorEvents_166::drawVolume(plindex::G& g) {
    if (const core::Ref<plindex::Font> font = getFont(161)) g.setFont(font);
    const std::string volume = getGameAttribute("Volume").toText();
    const core::Ref<plindex::Font>& font = g.font;
    const double width =
        font && font->font
            ? font->font->getTextWidth(volume, font->letterSpacing, font->fontScale) / plindex::Engine::SCALE
            : 0;
    // On the actor's top edge, centred across on whole game pixels: the font's band above its
    // glyphs and the plate's picture keep the digits inside the frame.
    g.drawString(volume, std::floor((actor->getWidth() - width) * 0.5 + 0.5), 0);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_166)

}  // namespace scripts
