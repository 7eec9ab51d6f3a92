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
    const bool sized = font && font->font;
    const double width =
        sized ? font->font->getTextWidth(volume, font->letterSpacing, font->fontScale) / plindex::Engine::SCALE : 0;
    // Centred in the plate both ways, on whole game pixels.
    const double height = sized ? font->font->getFontHeight() * font->fontScale / plindex::Engine::SCALE : 0;
    g.drawString(volume, std::floor((actor->getWidth() - width) * 0.5 + 0.5),
                 std::floor((actor->getHeight() - height) * 0.5 + 0.5));
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_166)

}  // namespace scripts
