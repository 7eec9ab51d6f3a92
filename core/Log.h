#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// One log line: "Source:line: message". Line numbers are fixed and passed explicitly.
struct LogLine {
    std::string source;
    int line;
    std::string message;
    std::string text() const { return source + ":" + std::to_string(line) + ": " + message; }
};

using LogSink = std::function<void(const LogLine&)>;

/// Writes one line to the current sink (standard output unless replaced).
void log(std::string_view source, int line, std::string_view message);
/// Replaces the sink; returns the previous one. An empty sink restores standard output.
LogSink setLogSink(LogSink sink);

/// Collects every log line while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    /// The lines in their "Source:line: message" form.
    std::vector<std::string> texts() const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

}  // namespace core
