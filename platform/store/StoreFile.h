#pragma once
#include <cstddef>
#include <string>

namespace platform {

/// A store's file read whole, the one way the stores read theirs: only a regular file is read, and
/// never waited on (a FIFO, a device such as /dev/zero, or a link to one, is "not a regular file"),
/// and only up to a size ("file too large").
struct StoreFile {
    enum class Status {
        Missing,     ///< no file there (nor the folders on the way to it)
        Read,        ///< `text` holds the file
        Unreadable,  ///< a file is there but was not read: `error` says why
    };
    Status status = Status::Missing;
    std::string text;
    std::string error;

    /// Reads `path`, refusing a file of more than `maxBytes`.
    static StoreFile read(const std::string& path, size_t maxBytes);

    /// Moves what is at `path` (a file that could not be read) to `path` + ".unreadable", or
    /// ".unreadable-2", ".unreadable-3" ... whichever is free first, so that a new file can take
    /// its place and nothing in the old one is lost. Returns the name it now has; empty when
    /// nothing was there, or when it could not be moved (`error` set then).
    static std::string keepAside(const std::string& path, std::string& error);
};

}  // namespace platform
