#pragma once
// The saved game as the loading scenes and the main menu read it: the slot's name, the room a
// "Save Location" names, and the saved key bindings checked before they are applied.
#include <string>

#include "core/Value.h"

namespace scripts {

/// The save slot that holds every game attribute.
inline constexpr const char* kSaveSlot = "mySave";
/// The room a new game starts in, and where a saved game that names no room resumes.
inline constexpr const char* kStartRoom = "Start Zone";

/// The scene name of a "Save Location" text: the part before its first "-" (the whole text when it
/// holds none), "Jump Power" for "Jump Power-160-480".
std::string sceneOfSaveLocation(const std::string& location);

/// `name` when a scene of the game has it; else, logged as coming from `who`, the start room.
std::string knownSceneOrStart(const std::string& name, const char* who);

/// Applies the saved key bindings (the "Controls" attribute, one "name;codes" text per control)
/// that name a control of the game and bind no negative key code (which would stand for any key);
/// the other entries, and a value that is not a list, are logged and leave those controls as they
/// are. A key piece that is not a number binds key 0, as the control texts read it.
void applySavedControls(const core::Value& saved);

}  // namespace scripts
