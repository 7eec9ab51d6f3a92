#pragma once
#include <string>

namespace plindex {

/// The project settings as the engine reads them: the statics of the game's settings class,
/// reached by its registered name so that the engine does not depend on the game. A setting the
/// class does not have reads as 0, false or the empty text.
class ProjectSettings {
public:
    /// The registered name of the settings class (tests point it at settings of their own).
    static inline const char* CLASS_NAME = "scripts.MyAssets";
    static int getInt(const char* name);
    static double getFloat(const char* name);
    static bool getBool(const char* name);
    static std::string getText(const char* name);

    /// "pixelsnap" and "antialias" as of the start of the frame: every actor reads them when it
    /// is drawn, so the engine copies them once per frame (`readDrawingSettings`) instead of
    /// each actor looking them up by name; a change shows from the next frame.
    static inline bool pixelSnap = false;
    static inline bool antialias = false;
    /// Copies the drawing settings above from the settings class.
    static void readDrawingSettings();
};

}  // namespace plindex
