#pragma once
#include <string>

#include "core/Class.h"
#include "engine/io/AssetLoader.h"

namespace scripts {

/// The project settings (statics read by start-up and the engine) and the game's default
/// controls, which its one instance defines when the game data is first loaded. As the data
/// loader's asset loader it hands over the preloaded graphics and the scene table that the content
/// compiler lists in "assets/data/assetlist.txt".
class MyAssets : public plindex::AssetLoader {
    VOSTRIK_CLASS(MyAssets)
    /// Switches input on and defines the default controls.
    MyAssets();

    static inline bool landscape = true;
    static inline bool autorotate = false;
    static inline bool stretchToFit = false;
    static inline bool scaleToFit1 = false;
    static inline bool scaleToFit2 = false;
    static inline bool scaleToFit3 = true;
    static inline int stageWidth = 480;   ///< logical pixels; rewritten by the screen set-up
    static inline int stageHeight = 320;  ///< logical pixels
    static inline int initSceneID = 7;
    static inline int physicsMode = 0;  ///< 0 physics world, 1 simple collision only
    static inline double gameScale = 2.0;
    static inline std::string gameImageBase = "2x";
    static inline bool antialias = true;
    static inline bool pixelsnap = false;
    static inline bool startInFullScreen = true;
    static inline int scaleMode = 5;
    static inline bool adPositionBottom = true;
    static inline bool testAds = false;
    /// Advertising and game-portal service identifiers; empty, read by nothing.
    static inline std::string whirlID;
    static inline std::string whirlID1;
    static inline std::string ioswhirlID;
    static inline std::string ioswhirlID1;
    static inline std::string cpmstarID;
    static inline std::string newgroundsID;
    static inline std::string newgroundsKey;
    static inline bool releaseMode = true;
    static inline bool showConsole = false;
    static inline bool debugDraw = false;
    static inline bool always1x = false;
    static inline double maxScale = 4.0;
    static inline bool disableBackButton = false;
    /// Puts every setting above back to its start value (the screen set-up rewrites some).
    static void resetStatics();

    /// Loads every listed image (and font description, as text) under its cache key.
    void loadResources(core::Ref<core::StrMap> assets) override;
    /// Stores every listed scene's name under its ID.
    void loadScenes(core::Ref<core::IntMap> scenes) override;

    /// The default controls in definition order: control name and its one key code.
    static const std::pair<const char*, int> DEFAULT_CONTROLS[31];
};

}  // namespace scripts
