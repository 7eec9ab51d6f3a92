#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Replaces a file's content all at once: the bytes go to a temporary file beside it, are synced
/// to disk, and the temporary file is renamed over the target. A crash or failure at any point
/// leaves either the old file or the new one, never a mix. Failures throw core::ScriptError.
/// The temporary file ("<path>.tmp-" and 16 random hex digits) is created anew, readable by the
/// owner only, and never through a link or over a file already there.
class AtomicFile {
public:
    /// Writes `bytes` to `path`, creating missing parent folders.
    static void write(const std::string& path, std::string_view bytes);

    /// Removes the temporary files of `path` last changed more than `age` ago: those a crash in
    /// the middle of a write left behind.
    static void removeStale(const std::string& path, std::chrono::seconds age);

    /// Test hook: when set, it is called before each chunk of the temporary file is written and
    /// once before it is closed, with the number of bytes written so far; throwing from it simulates a
    /// failure mid-write.
    using FaultHook = std::function<void(size_t written)>;
    static void setFaultHook(FaultHook hook);
};

}  // namespace platform
