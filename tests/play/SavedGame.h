#pragma once
// Save slots laid down before the game starts, for the play tests of the loading scenes and menus.
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/StrMap.h"
#include "core/Value.h"
#include "platform/store/SharedObject.h"
#include "tests/play/GameHarness.h"

namespace play {

/// Writes the save slot "mySave" with these entries (call after the harness is made, before start).
inline void writeSave(std::initializer_list<std::pair<const char*, core::Value>> entries) {
    auto slot = platform::SharedObject::getLocal("mySave");
    for (const auto& [name, value] : entries) slot->data()->set(name, value);
    slot->flush();
}

/// Writes a save slot file that cannot be read.
inline void writeUnreadableSave(const GameHarness& h) {
    std::ofstream(h.saveFolder() + "/mySave.sol") << "\x01\x02 not a saved record {{{";
}

/// True when some log line of the run holds `text`.
inline bool logged(const GameHarness& h, const std::string& text) {
    for (const std::string& line : h.logTexts())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace play
