#pragma once
#include <stdexcept>
#include <string>

namespace core {

/// A thrown text: caught, logged and skipped where the engine says so. Anything else that is
/// thrown propagates to the top-level handler.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& text) : std::runtime_error(text) {}
    const char* text() const { return what(); }
};

/// A dynamic value of the wrong class handed to a typed object parameter (not a thrown text).
class CastError : public std::runtime_error {
public:
    explicit CastError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace core
