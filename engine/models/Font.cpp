/*
 * Builds a bitmap font by parsing a glyph description, pairing it with an image and keeping the
 * result for drawing. The constructor loads at once, so a font is ready or has fallen back by the
 * time it exists. A default font also leaves its result in a shared static, which numbered fonts
 * take when their description is absent or malformed, and again after an unload. Load the default
 * font before the others, or the fallback they take is null.
 */
#include "engine/models/Font.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "engine/core/Engine.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/io/Data.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

namespace plindex {

core::Ref<BitmapFont> Font::defaultFont;

Font::Font(int ID, int atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), isDefault(isDefault) {
    loadGraphics();
}

void Font::loadGraphics() {
    if (isDefault) {
        const std::string fnt = "assets/graphics/default-font.fnt";
        try {
            auto root = platform::XmlDocument::parse(Data::textSource(fnt), fnt).firstElement();
            auto img = Data::imageSource("assets/graphics/default-font.png").as<platform::BitmapData>();
            // Both assignments follow the parse, so a malformed description leaves font and
            // defaultFont as they were.
            font = std::make_shared<BitmapFont>()->loadAngelCode(img, root);
            defaultFont = font;
        } catch (const platform::XmlError& e) {
            // Text drawn without a font then shows nothing; the game goes on.
            core::log("Font", 0, "Could not load the default font: " + e.describe());
        }
        fontScale = Engine::SCALE;
    } else {
        auto data = Data::get();
        std::string key = std::to_string(ID) + ".fnt";
        // Font 12 finds its description under "12.fnt" and its image under "12.png".
        core::Value desc = data->resourceAssets->get(key);
        std::string path = Data::graphicPath("font-" + std::to_string(ID));
        if (!desc.isString() || desc.str().empty()) {
            // Without its description the font cannot be built; it draws with the default font.
            core::log("Font", 0, "Font " + sID + " has no description under " + key + " (" + path + ".fnt)");
            // This takes the default font as it is now; one loaded later does not reach this font
            // until it loads or unloads again.
            font = defaultFont;
        } else {
            try {
                auto root = platform::XmlDocument::parse(desc.str(), path + ".fnt").firstElement();
                auto img = data->getGraphicAsset(std::to_string(ID) + ".png", path + ".png")
                               .as<platform::BitmapData>();
                font = std::make_shared<BitmapFont>()->loadAngelCode(img, root);
            } catch (const platform::XmlError& e) {
                core::log("Font", 0, "Could not load font " + sID + ": " + e.describe());
                font = defaultFont;
            }
        }
        fontScale = 1;
    }
    letterSpacing = 0;
}

void Font::unloadGraphics() {
    font = defaultFont;
    fontScale = 1;
    letterSpacing = 0;
    // Only the image's key is removed: the description stays, so loadGraphics can parse it again.
    Data::get()->resourceAssets->remove(std::to_string(ID) + ".png");
}

int Font::getHeight() {
    return font ? font->getFontHeight() : 0;
}

void Font::setLetterSpacing(double spacing) {
    // 2.9 becomes 2 and -2.9 becomes -2.
    letterSpacing = core::truncToInt(spacing);
}

VOSTRIK_REGISTER(Font, "com.plindex.models.Font", "com.plindex.models.Resource") {
    c.constructor<int, int, std::string, bool>()
        .field("font", &Font::font)
        .field("fontScale", &Font::fontScale)
        .field("letterSpacing", &Font::letterSpacing)
        .field("isDefault", &Font::isDefault)
        .method<&Font::getHeight>("getHeight")
        .method<&Font::setLetterSpacing>("setLetterSpacing")
        .staticField("defaultFont", &Font::defaultFont);
}

}  // namespace plindex
