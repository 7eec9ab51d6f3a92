#pragma once
#include <string>
#include <vector>

namespace platform {
class XmlElement;
}

namespace plindex {

/// How the game's logical stage is fitted to the window or screen: the image set, the root
/// display object's scale, position and clip, and the logical stage size (which the full-screen
/// algorithms widen to the screen's shape). A pure computation; the root object applies it.
class ScreenSetup {
public:
    /// What the fit depends on.
    struct Inputs {
        // Project settings.
        int stageWidth = 480, stageHeight = 320;  ///< logical pixels; -1 means the whole screen
        bool landscape = true;
        double gameScale = 2.0;
        std::string gameImageBase = "2x";
        double maxScale = 4.0;
        bool stretchToFit = false, scaleToFit1 = false, scaleToFit2 = false, scaleToFit3 = true;
        /// Image sets "1x", "1.5x", "2x", "3x", "4x" enabled in the game data (missing = off).
        std::vector<bool> enabled;
        bool fullScreen = false;
        int stageCurrentWidth = 0, stageCurrentHeight = 0;  ///< the stage now, window pixels
        double resolutionX = 0, resolutionY = 0;            ///< the system screen, pixels
        double dpi = 72;
        // The root object before the fit.
        double scaleX = 1, scaleY = 1, x = 0, y = 0;
    };
    /// The result.
    struct Result {
        double scale = 1;     ///< Engine::SCALE
        std::string imgBase;  ///< Engine::IMG_BASE
        bool isStandardIOS = false, isExtendedIOS = false, isIPhone6 = false, isIPhone6Plus = false,
             isTabletIOS = false;
        double scaleX = 1, scaleY = 1, x = 0, y = 0;  ///< the root object
        int clipWidth = 0, clipHeight = 0;            ///< clip (0, 0, w, h) in the root's coordinates
        int stageWidth = 0, stageHeight = 0;          ///< the settings' logical stage afterwards
        double theoreticalScale = 0;
    };

    /// Computes the fit and writes its log lines (source "Universal").
    static Result compute(const Inputs& in);
    /// The enabled image sets from the game file's root element: the "enabled" attribute of each
    /// "scale" child of "desktopScales", in order. Throws the XML error when "projectScales",
    /// "desktopScales" or an "enabled" attribute is missing.
    static std::vector<bool> readEnabledScales(const platform::XmlElement& gameRoot);
};

}  // namespace plindex
