#pragma once
#include <string>

#include "core/Shared.h"
#include "platform/display/Bitmap.h"
#include "platform/geom/Rectangle.h"

namespace plindex::graphics {

/// Text copied cell by cell out of a font image laid out as a regular grid; the alphabet says
/// which character each cell holds. The image is rebuilt whenever the text changes. (Not the
/// glyph font `plindex::BitmapFont`, hence its own namespace.)
class BitmapFont : public platform::Bitmap {
    VOSTRIK_CLASS(BitmapFont)
    /// `font` is an asset path of the font image; cell size, gaps and offset in pixels.
    BitmapFont(const std::string& font, int width, int height, const std::string& chars, int charsPerRow,
               int xSpacing = 0, int ySpacing = 0, int xOffset = 0, int yOffset = 0);
    /// The same over an image already at hand.
    BitmapFont(core::Ref<platform::BitmapData> fontSet, int width, int height, const std::string& chars,
               int charsPerRow, int xSpacing = 0, int ySpacing = 0, int xOffset = 0, int yOffset = 0);

    static inline std::string ALIGN_LEFT = "left";
    static inline std::string ALIGN_RIGHT = "right";
    static inline std::string ALIGN_CENTER = "center";
    static const std::string TEXT_SET1, TEXT_SET2, TEXT_SET25;
    static std::string TEXT_SET3, TEXT_SET4, TEXT_SET5, TEXT_SET6, TEXT_SET7, TEXT_SET8, TEXT_SET9, TEXT_SET10,
        TEXT_SET11;

    std::string align = "left";
    bool multiLine = false;
    bool autoUpperCase = true;
    int customSpacingX = 0, customSpacingY = 0;  ///< extra pixels between characters and lines
    std::string _text;
    core::Ref<platform::BitmapData> fontSet;
    int offsetX = 0, offsetY = 0;
    int characterWidth = 0, characterHeight = 0;
    int characterSpacingX = 0, characterSpacingY = 0;
    int characterPerRow = 0;
    /// The cell of each character, by character code: a rectangle, or null. The one array scripts
    /// read and write by name; an entry that is no rectangle counts as no cell.
    core::ArrayOf<platform::Rectangle> grabData;

    std::string set_text(const std::string& text);
    const std::string& get_text() const { return _text; }
    void setText(const std::string& text, bool multiLine = false, int spacingX = 0, int spacingY = 0,
                 const std::string& align = "left", bool keepCase = false);
    /// Builds the image of the current text and shows it; an empty text shows no image.
    void buildBitmapFontText();
    /// A new bitmap showing the cell of the text's first character.
    core::Ref<platform::Bitmap> getCharacter(const std::string& character);
    void pasteLine(platform::BitmapData& target, const std::string& line, int x = 0, int y = 0, int spacingX = 0);
    /// Characters of the longest line of the text.
    int getLongestLine() const;
    std::string removeUnsupportedCharacters(bool stripLineBreaks = true) const;

private:
    void init(const std::string& chars);
    /// `pasteLine` with the pen in 64 bits.
    void pasteAt(platform::BitmapData& target, const std::string& line, int64_t x, int64_t y, int spacingX);
    /// The cell of a character code; null when it has none.
    const platform::Rectangle* cell(int code) const;
};

}  // namespace plindex::graphics
