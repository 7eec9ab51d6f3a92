/*
 * Holds the media, service and tile half of the script statics as macro lists. Nothing is declared
 * until a list is expanded with a macro for S; ScriptInterface.h includes this header and puts
 * VOSTRIK_SCRIPT_MEDIA_STATICS last in its full list, so moving a row or family here changes the
 * registry order. Parameter lists sit in parentheses so that their commas do not split the macro's
 * arguments. A default is written twice, in the parameters and at the row's end, and the two must
 * agree. Types and constants are resolved where the lists expand, so core::Ref, core::Value and
 * kNoColor must be visible there.
 */
#pragma once
// The second half of the static script interface, in the same form as ScriptInterface.h:
//   S(result, name, (parameters with their C++ defaults), by-name defaults of the last parameters)
// Byte buffers (base 64) are `std::string`s of raw bytes.

namespace physics {
// Needed by createDynamicTile, which takes the shape as a std::shared_ptr where the other object
// parameters in these lists use core::Ref. A forward declaration is enough to declare a shared_ptr
// parameter; code that creates a shape or calls its members needs the full class. The namespace
// stands outside plindex, and the rows name it as physics::P2Shape without a leading ::, so a
// namespace physics nested in plindex would be found first and break the row. The same holds for
// platform below.
class P2Shape;
}

namespace platform {
// The pixel image passed between the capture, editing, background and text statics. In the editing
// family only getSubImage and resizeImage return an image and imageGetPixel returns a number; the
// remaining rows return nothing, so their result can reach the caller only through the image
// passed in. Mind the argument order: drawImageOnImage takes the source first and the destination
// second, while clearImageUsingMask and retainImageUsingMask take the destination first and the
// mask second. Both arguments have the same type, so the compiler accepts a swapped pair without a
// word.
class BitmapData;
}

namespace plindex {
// Appears in this half in getImageForActor and attachImageToActor; the first half uses it much
// more widely, and repeating a forward declaration is harmless. In attachImageToActor the image
// comes first and the actor second. Its pos may be left out: a typed call gets 0 from the C++
// default, and the 0 that ends the row is the default for a call by name. Changing one without the
// other would make the same script call behave differently depending on how it is reached.
class Actor;
// The handle for an image placed on screen, as opposed to the bare pixels of BitmapData;
// attaching, ordering, moving and filtering statics all take it first. The values ending a tween
// row fill its last parameters, counted from the right. moveImageTo has five parameters and two
// such values, so img, x and y must be given while duration becomes 1.0 and easing an empty value.
// growImageTo has four, so img alone is enough. They are written 1.0 because a plain 1 would be an
// int where the parameter is a double.
class BitmapWrapper;
// Taken by getTileForCollision and getTileDataForCollision, which find a tile from a contact
// instead of from a row, column and layer reference. The pair mirrors getTileAt and getTileDataAt:
// one returns the tile object, the other its data as a string. Because the rows hold only a
// core::Ref to the class, this header needs no collision header, and a change to the class does
// not by itself force a change to these lists. The file that implements the two statics needs the
// full definition to read any member.
class Collision;
// Passed beside the collision as an argument of its own, so the caller chooses which contact point
// the tile is looked up for. The signature does not tie the two together: a point taken from a
// different collision compiles just as well. Both parameters are references that may be null as
// far as their types go. Neither row has a default, so a typed call must supply both the collision
// and the point, and a row extended with an optional parameter would need it placed after these
// two.
class CollisionPoint;
// Obtained by number through getFont and handed to drawTextOnImage as its last argument, after the
// text and position. That argument has no default, so a script names a font on each call, even if
// it passes null. A source file that looks a font up with script::resourceAs must include the full
// class, since dynamic_pointer_cast cannot target an incomplete type; the declaration here serves
// only the signatures. With that helper an unused ID gives null, while an ID that belongs to
// another kind of resource throws the cast error.
class Font;
// Sounds travel by reference, channels by plain number, and the order of arguments varies between
// rows. playSoundOnChannel and setVolumeForChannel take the channel last, but fadeInSoundOnChannel
// and fadeOutSoundOnChannel take it first and the time second. int and double convert to each
// other silently, so a mix-up still compiles: setVolumeForChannel(2, 0.5), meant as channel 2 at
// half volume, asks for volume 2 on channel 0, because 0.5 is cut to 0. Keep the orders as they
// are, since existing calls by position would change meaning without an error.
class Sound;
// Returned by getTileAt and getTileForCollision, while the neighbouring statics answer with a
// number, string or flag instead of the object. Rows and columns are doubles, so a script can pass
// a computed position without converting it. setTileAt takes the tileset ID before the tile ID,
// both as doubles; getTilesetIDAt and getTileIDAt return ints, which a double holds exactly, so a
// tile read as tileset 4, tile 17 can be written back as 4, 17 unchanged. Swapping those two
// arguments compiles, as they share one type.
class Tile;
// Returned by getTileLayerAt; the other tile statics that work on an existing layer take the pair
// refType and ref instead, with the row and column in front. The pair stays in that order in the
// background family too, where it comes first. A caller can hold the returned reference with just
// this declaration but needs the full class to use its members. The constant below shares the int
// range with real colours: -2 has the bits 0xFFFFFFFE, so that one value cannot be given as the
// second colour of setColorBackground.
class TileLayer;

/// No colour: the value of `ColorBackground::TRANSPARENT`.
inline constexpr int kNoColor = -2;
}  // namespace plindex

// URLs: requests, the browser and the status-update page (ScriptUrls.cpp).
#define VOSTRIK_SCRIPT_URLS(S)                                                                \
    S(void, defaultURLHandler, (const core::Value& event))                                    \
    S(void, openURLInBrowser, (const std::string& URL))                                       \
    S(void, visitURL, (const std::string& URL, const core::Value& fn = core::Value()), core::Value()) \
    S(void, postToURL,                                                                        \
      (const std::string& URL, const core::Value& data = core::Value(), const core::Value& fn = core::Value()), \
      core::Value(), core::Value())                                                           \
    S(void, simpleTweet, (const std::string& message, const std::string& gameURL))

// Pseudo-Unicode text, the online and mobile service stubs, atlases, fonts, debug drawing and
// exit (ScriptServices.cpp).
#define VOSTRIK_SCRIPT_SERVICES(S)                                                            \
    S(std::string, gameURL, ())                                                               \
    S(std::string, convertToPseudoUnicode, (const std::string& text))                         \
    S(void, newgroundsShowAd, ())                                                             \
    S(void, newgroundsUnlockMedal, (const std::string& medalName))                            \
    S(void, newgroundsSubmitScore, (const std::string& boardName, double value))              \
    S(void, newgroundsShowScore, (const std::string& boardName))                              \
    S(void, newgroundsSetMedalPosition, (int x, int y))                                       \
    S(void, newgroundsHelper, (const core::Value& event))                                     \
    S(void, kongregateInitAPI, ())                                                            \
    S(void, kongregateSubmitStat, (const std::string& name, double stat))                     \
    S(bool, kongregateIsGuest, ())                                                            \
    S(std::string, kongregateGetUsername, ())                                                 \
    S(int, kongregateGetUserID, ())                                                           \
    S(void, vibrate, (double time))                                                           \
    S(void, showKeyboard, ())                                                                 \
    S(void, hideKeyboard, ())                                                                 \
    S(void, setKeyboardText, (const std::string& text))                                       \
    S(void, setIconBadgeNumber, (int n))                                                      \
    S(void, initGooglePlayGames, ())                                                          \
    S(void, stopGooglePlayGames, ())                                                          \
    S(bool, getGPGConnectionInfo, (int info))                                                 \
    S(void, showGPGAchievements, ())                                                          \
    S(void, showGPGLeaderboards, ())                                                          \
    S(void, showGPGLeaderboard, (const std::string& id))                                      \
    S(void, showGPGQuests, ())                                                                \
    S(void, unlockGPGAchievement, (const std::string& id))                                    \
    S(void, incrementGPGAchievement, (const std::string& id, int amount))                     \
    S(void, submitGPGScore, (const std::string& id, int amount))                              \
    S(void, updateGPGEvent, (const std::string& id, int amount))                              \
    S(core::Ref<core::Array>, getCompletedGPGQuests, ())                                      \
    S(void, gameCenterInitialize, ())                                                         \
    S(bool, gameCenterIsAuthenticated, ())                                                    \
    S(std::string, gameCenterGetPlayerName, ())                                               \
    S(std::string, gameCenterGetPlayerID, ())                                                 \
    S(void, gameCenterShowAchievements, ())                                                   \
    S(void, gameCenterResetAchievements, ())                                                  \
    S(void, gameCenterSubmitScore, (double score, const std::string& id))                     \
    S(void, gameCenterSubmitAchievement, (const std::string& id, double percent))             \
    S(void, gameCenterShowLeaderboard, (const std::string& categoryID))                       \
    S(void, gameCenterShowBanner, (const std::string& title, const std::string& msg))         \
    S(void, showAlert, (const std::string& title, const std::string& msg))                    \
    S(void, abortTween, (const core::Value& target))                                          \
    S(void, loadAtlas, (int atlasID))                                                         \
    S(void, unloadAtlas, (int atlasID))                                                       \
    S(bool, atlasIsLoaded, (int atlasID))                                                     \
    S(core::Ref<Font>, getFont, (int fontID))                                                 \
    S(void, enableDebugDrawing, ())                                                           \
    S(void, disableDebugDrawing, ())                                                          \
    S(void, exitGame, ())

// Filter descriptions, base 64 and image text (ScriptFilters.cpp).
#define VOSTRIK_SCRIPT_FILTERS(S)                                                             \
    S(core::Ref<core::Array>, createGrayscaleFilter, ())                                      \
    S(core::Ref<core::Array>, createSepiaFilter, ())                                          \
    S(core::Ref<core::Array>, createNegativeFilter, ())                                       \
    S(core::Ref<core::Array>, createTintFilter, (int color, double amount = 1), 1.0)          \
    S(core::Ref<core::Array>, createHueFilter, (double h))                                    \
    S(core::Ref<core::Array>, createSaturationFilter, (double s))                             \
    S(core::Ref<core::Array>, createBrightnessFilter, (double b))                             \
    S(std::string, toBase64, (const std::string& bytes))                                      \
    S(std::string, fromBase64, (const std::string& text))                                     \
    S(std::string, imageToText, (core::Ref<platform::BitmapData> img))                        \
    S(core::Ref<platform::BitmapData>, imageFromText, (const std::string& text))

// Sound and the engine's channels (ScriptSound.cpp). Channel numbers outside 0 to CHANNELS - 1
// are ignored by every per-channel static.
#define VOSTRIK_SCRIPT_SOUND(S)                                                               \
    S(void, mute, ())                                                                         \
    S(void, unmute, ())                                                                       \
    S(core::Ref<Sound>, getSound, (int soundID))                                              \
    S(core::Ref<Sound>, getSoundByName, (const std::string& soundName))                       \
    S(void, playSound, (core::Ref<Sound> clip))                                               \
    S(void, loopSound, (core::Ref<Sound> clip))                                               \
    S(void, playSoundOnChannel, (core::Ref<Sound> clip, int channelNum))                      \
    S(void, loopSoundOnChannel, (core::Ref<Sound> clip, int channelNum))                      \
    S(void, stopSoundOnChannel, (int channelNum))                                             \
    S(void, pauseSoundOnChannel, (int channelNum))                                            \
    S(void, resumeSoundOnChannel, (int channelNum))                                           \
    S(void, setVolumeForChannel, (double volume, int channelNum))                             \
    S(void, stopAllSounds, ())                                                                \
    S(void, setVolumeForAllSounds, (double volume))                                           \
    S(void, fadeInSoundOnChannel, (int channelNum, double time))                              \
    S(void, fadeOutSoundOnChannel, (int channelNum, double time))                             \
    S(void, fadeInForAllSounds, (double time))                                                \
    S(void, fadeOutForAllSounds, (double time))                                               \
    S(double, getPositionForChannel, (int channelNum))                                        \
    S(double, getSoundLengthForChannel, (int channelNum))                                     \
    S(double, getSoundLength, (core::Ref<Sound> clip))

// Images on screen (ScriptImages.cpp). Positions are scene pixels; a position of BACK (2) puts
// an image behind its parent's other children, FRONT and MIDDLE on top.
#define VOSTRIK_SCRIPT_IMAGES(S)                                                              \
    S(core::Ref<platform::BitmapData>, captureScreenshot, ())                                 \
    S(core::Ref<platform::BitmapData>, getImageForActor, (core::Ref<Actor> a))                \
    S(core::Ref<platform::BitmapData>, getExternalImage, (const std::string& filename))       \
    S(void, loadImageFromURL, (const std::string& URL, const core::Value& onComplete))        \
    S(void, attachImageToActor,                                                               \
      (core::Ref<BitmapWrapper> img, core::Ref<Actor> a, int x, int y, int pos = 0), 0)       \
    S(void, attachImageToHUD, (core::Ref<BitmapWrapper> img, int x, int y))                   \
    S(void, attachImageToLayer,                                                               \
      (core::Ref<BitmapWrapper> img, int layerRefType, const std::string& layerRef, int x, int y, int pos = 0), 0) \
    S(void, removeImage, (core::Ref<BitmapWrapper> img))                                      \
    S(void, setOrderForImage, (core::Ref<BitmapWrapper> img, int order))                      \
    S(int, getOrderForImage, (core::Ref<BitmapWrapper> img))                                  \
    S(void, bringImageBack, (core::Ref<BitmapWrapper> img))                                   \
    S(void, bringImageForward, (core::Ref<BitmapWrapper> img))                                \
    S(void, bringImageToBack, (core::Ref<BitmapWrapper> img))                                 \
    S(void, bringImagetoFront, (core::Ref<BitmapWrapper> img))                                \
    S(void, setXForImage, (core::Ref<BitmapWrapper> img, double x))                           \
    S(void, setYForImage, (core::Ref<BitmapWrapper> img, double y))                           \
    S(void, setOriginForImage, (core::Ref<BitmapWrapper> img, double x, double y))            \
    S(void, fadeImageTo,                                                                      \
      (core::Ref<BitmapWrapper> img, double value, double duration = 1, const core::Value& easing = core::Value()), \
      1.0, core::Value())                                                                     \
    S(void, growImageTo,                                                                      \
      (core::Ref<BitmapWrapper> img, double scaleX = 1, double scaleY = 1, double duration = 1, \
       const core::Value& easing = core::Value()),                                            \
      1.0, 1.0, 1.0, core::Value())                                                           \
    S(void, spinImageTo,                                                                      \
      (core::Ref<BitmapWrapper> img, double angle, double duration = 1, const core::Value& easing = core::Value()), \
      1.0, core::Value())                                                                     \
    S(void, spinImageBy,                                                                      \
      (core::Ref<BitmapWrapper> img, double angle, double duration = 1, const core::Value& easing = core::Value()), \
      1.0, core::Value())                                                                     \
    S(void, moveImageTo,                                                                      \
      (core::Ref<BitmapWrapper> img, double x, double y, double duration = 1,                 \
       const core::Value& easing = core::Value()),                                            \
      1.0, core::Value())                                                                     \
    S(void, moveImageBy,                                                                      \
      (core::Ref<BitmapWrapper> img, double x, double y, double duration = 1,                 \
       const core::Value& easing = core::Value()),                                            \
      1.0, core::Value())                                                                     \
    S(void, setFilterForImage, (core::Ref<BitmapWrapper> img, const core::Value& filter))     \
    S(void, clearFiltersForImage, (core::Ref<BitmapWrapper> img))

// Editing images (ScriptImageEdits.cpp). Positions and sizes are scene pixels; blend modes are
// their lower-case names ("normal", "add", ...).
#define VOSTRIK_SCRIPT_IMAGE_EDITS(S)                                                         \
    S(core::Ref<platform::BitmapData>, getSubImage,                                           \
      (core::Ref<platform::BitmapData> img, int x, int y, int width, int height))            \
    S(core::Ref<platform::BitmapData>, resizeImage,                                           \
      (core::Ref<platform::BitmapData> img, double xScale = 1, double yScale = 1, bool smoothing = true), \
      1.0, 1.0, true)                                                                         \
    S(void, drawImageOnImage,                                                                 \
      (core::Ref<platform::BitmapData> source, core::Ref<platform::BitmapData> dest, int x, int y, \
       const std::string& blendMode))                                                         \
    S(void, drawTextOnImage,                                                                  \
      (core::Ref<platform::BitmapData> img, const std::string& text, int x, int y, core::Ref<Font> font)) \
    S(void, clearImagePartially, (core::Ref<platform::BitmapData> img, int x, int y, int width, int height)) \
    S(void, clearImage, (core::Ref<platform::BitmapData> img))                                \
    S(void, clearImageUsingMask,                                                              \
      (core::Ref<platform::BitmapData> dest, core::Ref<platform::BitmapData> mask, int x, int y)) \
    S(void, retainImageUsingMask,                                                             \
      (core::Ref<platform::BitmapData> dest, core::Ref<platform::BitmapData> mask, int x, int y)) \
    S(void, fillImage, (core::Ref<platform::BitmapData> img, int color))                      \
    S(void, filterImage, (core::Ref<platform::BitmapData> img, const core::Value& filter))    \
    S(void, imageSetPixel, (core::Ref<platform::BitmapData> img, int x, int y, int color))    \
    S(int, imageGetPixel, (core::Ref<platform::BitmapData> img, int x, int y))                \
    S(void, imageSwapColor, (core::Ref<platform::BitmapData> img, int originalColor, int newColor)) \
    S(void, flipImageHorizontal, (core::Ref<platform::BitmapData> img))                       \
    S(void, flipImageVertical, (core::Ref<platform::BitmapData> img))

// The colour layer and background layers (ScriptBackgrounds.cpp). Layer references are (type,
// text) as for the layer statics; an unknown one changes nothing.
#define VOSTRIK_SCRIPT_BACKGROUNDS(S)                                                         \
    S(void, setColorBackground, (int color, int second = kNoColor), kNoColor)                 \
    S(void, setScrollSpeedForBackground, (int refType, const std::string& ref, double x, double y)) \
    S(void, setScrollFactorForLayer, (int refType, const std::string& ref, double x, double y)) \
    S(void, changeBackground, (int refType, const std::string& ref, const std::string& name)) \
    S(void, changeBackgroundImage,                                                            \
      (int refType, const std::string& ref, core::Ref<platform::BitmapData> image))          \
    S(void, addBackground, (const std::string& name, const std::string& layerName, int order)) \
    S(void, addBackgroundFromImage,                                                           \
      (core::Ref<platform::BitmapData> image, bool tiled, const std::string& layerName, int order)) \
    S(void, removeBackground, (int refType, const std::string& ref))

// Tiles of the scene's tile layers (ScriptTiles.cpp). Rows, columns and IDs are truncated toward
// zero; positions of `createDynamicTile` are physics units, its sizes scene pixels.
#define VOSTRIK_SCRIPT_TILES(S)                                                               \
    S(core::Ref<TileLayer>, getTileLayerAt, (int refType, const std::string& ref))            \
    S(int, getTilesetIDByName, (const std::string& name))                                    \
    S(int, getTilePosition, (const core::Value& axis, const core::Value& coordinate))        \
    S(core::Ref<Tile>, getTileAt, (double row, double col, int refType, const std::string& ref)) \
    S(bool, tileExistsAt, (double row, double col, int refType, const std::string& ref))     \
    S(bool, tileCollisionAt, (double row, double col, int refType, const std::string& ref))  \
    S(int, getTileIDAt, (double row, double col, int refType, const std::string& ref))       \
    S(int, getTileColIDAt, (double row, double col, int refType, const std::string& ref))    \
    S(std::string, getTileDataAt, (double row, double col, int refType, const std::string& ref)) \
    S(int, getTilesetIDAt, (double row, double col, int refType, const std::string& ref))    \
    S(core::Ref<Tile>, getTileForCollision, (core::Ref<Collision> collision, core::Ref<CollisionPoint> point)) \
    S(std::string, getTileDataForCollision, (core::Ref<Collision> collision, core::Ref<CollisionPoint> point)) \
    S(void, setTileAt,                                                                        \
      (double row, double col, int refType, const std::string& ref, double tilesetID, double tileID)) \
    S(void, removeTileAt, (double row, double col, int refType, const std::string& ref))     \
    S(void, createDynamicTile,                                                                \
      (std::shared_ptr<physics::P2Shape> shape, double x, double y, int layerID, double width, double height))

// Every family of this half, in declaration order.
#define VOSTRIK_SCRIPT_MEDIA_STATICS(S) \
    VOSTRIK_SCRIPT_URLS(S)              \
    VOSTRIK_SCRIPT_SERVICES(S)          \
    VOSTRIK_SCRIPT_SOUND(S)             \
    VOSTRIK_SCRIPT_BACKGROUNDS(S)       \
    VOSTRIK_SCRIPT_IMAGES(S)            \
    VOSTRIK_SCRIPT_IMAGE_EDITS(S)       \
    VOSTRIK_SCRIPT_TILES(S)             \
    VOSTRIK_SCRIPT_FILTERS(S)
