#pragma once
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

/// Changes which keys drive a control while the game runs, and turns the control map into texts
/// ("Left;37,65") and back for the save data. Every change is logged. Static members only.
class CustomControls final : public core::Object {
    VOSTRIK_CLASS(CustomControls)

    /// The control gets exactly this one key.
    static void setControl(const std::string& control, int code);
    /// As `setControl`, with a keyboard constant name ("SPACE", "A", "F1"); unknown names are logged.
    static void setControlByName(const std::string& control, const std::string& name);
    /// Appends the key to the control's keys (a key already there moves to the end).
    static void addKeyToControl(const std::string& control, int code);
    static void addKeyToControlByName(const std::string& control, const std::string& name);
    /// One text per control: its name, ";" and its key codes joined by ","; each is also logged on
    /// a line of its own.
    static core::Value getControlConfig();
    /// Defines every control of a list of texts made by `getControlConfig`.
    static void applyControlConfig(const core::Value& list);

    /// The key code of a keyboard constant name, matched exactly.
    static std::optional<int> keyCodeOfName(const std::string& name);

private:
    CustomControls() = default;
    static void addKey(const std::string& control, int code);
};

}  // namespace plindex
