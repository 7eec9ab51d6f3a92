#pragma once
#include <string>

#include "core/ScriptError.h"

namespace platform {

/// A failure of the XML reader. Its text (`what`) is exactly the message scripts and readers
/// expect ("actor is missing attribute id"); `file` and `line` say where it happened.
class XmlError : public core::ScriptError {
public:
    XmlError(const std::string& text, std::string file, int line)
        : core::ScriptError(text), file_(std::move(file)), line_(line) {}
    /// An error whose text already says where it happened ("file:line:column: ..."); `describe`
    /// gives that text as it is instead of naming the place a second time.
    static XmlError placed(const std::string& text, std::string file, int line) {
        XmlError e(text, std::move(file), line);
        e.placed_ = true;
        return e;
    }
    /// The source name the document was parsed under (usually its path).
    const std::string& file() const { return file_; }
    /// 1-based line of the element (or of the syntax error); 0 when unknown.
    int line() const { return line_; }
    /// "file:line: text" for logs and message boxes.
    std::string describe() const {
        return placed_ ? std::string(what()) : file_ + ":" + std::to_string(line_) + ": " + what();
    }

private:
    std::string file_;
    int line_;
    bool placed_ = false;
};

}  // namespace platform
