#pragma once
#include "engine/models/Resource.h"

namespace plindex {

class BitmapFont;

/// A bitmap-font resource; the default font (isDefault) comes from two fixed files and is drawn
/// at the game's drawing scale. An unloaded font draws with the default font.
class Font : public Resource {
    VOSTRIK_CLASS(Font)
    Font(int ID, int atlasID, std::string name, bool isDefault);

    core::Ref<BitmapFont> font;
    /// Engine::SCALE for the default font, 1 for the others.
    double fontScale = 1;
    /// Extra pixels between letters; 0 after every load and unload.
    int letterSpacing = 0;
    bool isDefault;

    /// The default font's bitmap font; null until a default font loads.
    static core::Ref<BitmapFont> defaultFont;
    /// Forgets the default font (the next font without a description loads it again).
    static void resetStatics() { defaultFont = nullptr; }

    void loadGraphics() override;
    void unloadGraphics() override;
    /// The glyph height, 0 without a font.
    virtual int getHeight();
    /// Truncates toward zero.
    virtual void setLetterSpacing(double spacing);
};

}  // namespace plindex
