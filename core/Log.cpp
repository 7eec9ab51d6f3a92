/*
 * Sends each log line to one sink shared by the whole process, or to standard output while that
 * sink is empty.
 */
#include "core/Log.h"

#include <cstdio>

namespace core {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void log(std::string_view source, int line, std::string_view message) {
    LogLine l{std::string(source), line, std::string(message)};
    if (sink()) {
        sink()(l);
        return;
    }
    std::string t = l.text();
    t += '\n';
    std::fwrite(t.data(), 1, t.size(), stdout);
    // Flushed per line, so what was logged survives an abort.
    std::fflush(stdout);
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

LogCapture::LogCapture() {
    // Captures nest: each must end before the one it replaced, whose sink it puts back.
    previous_ = setLogSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text());
    return out;
}

}  // namespace core
