#pragma once
#include <string>

#include "core/Object.h"

namespace core {
class StrMap;
}

namespace platform {

/// A named local store of saved data: one file "<name>.sol" in the per-user save folder holding a
/// record of named fields in the text serialization. Opening reads the file afresh each time;
/// `flush` writes the whole record through a temporary file renamed into place.
class SharedObject : public core::Object {
public:
    /// What opening found on disk.
    enum class State {
        Absent,      ///< no file: the record starts empty
        Loaded,      ///< the file was read
        Unreadable,  ///< a file exists but could not be read or parsed: the record starts empty
    };

    /// Opens the store `name`, first removing temporary files that an interrupted save left. Throws core::ScriptError when the name is not a valid store name
    /// (empty, too long, a path separator, "." or "..", control characters). An unreadable file
    /// logs "Could not unserialize SharedObject: " + name.
    static core::Ref<SharedObject> getLocal(const std::string& name);

    /// The largest file a store reads or writes: larger files open `Unreadable` ("file too
    /// large"), and `flush` refuses to write a record whose text would be larger.
    static constexpr size_t kDefaultMaxFileSize = size_t(64) << 20;
    static size_t maxFileSize();
    /// Replaces the limit (tests); 0 restores the default.
    static void setMaxFileSize(size_t bytes);

    /// True when `name` can name a store (it can only ever address a file inside the folder).
    static bool isValidName(const std::string& name);

    /// The folder that holds every store. Defaults to the per-user data folder of the program.
    static std::string folder();
    /// Replaces the folder (start-up, tests). An empty text restores the default.
    static void setFolder(const std::string& path);

    /// Writes the record. Returns 0 once the file is written; failures (also a record too large
    /// for `maxFileSize`) throw core::ScriptError and leave the previous file as it was. When the store was opened `Unreadable`, the unreadable
    /// file is first moved aside (to "<name>.sol.unreadable", numbered when taken) so that it is
    /// never overwritten.
    int flush();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    State state() const { return state_; }
    /// Why the file could not be read (empty unless `Unreadable`).
    const std::string& error() const { return error_; }
    /// The data record: field name -> value, in insertion order.
    const core::Ref<core::StrMap>& data() const { return data_; }

    std::string toString() const override { return "[SharedObject " + name_ + "]"; }

    SharedObject(std::string name, std::string path);

private:
    std::string name_;
    std::string path_;
    State state_ = State::Absent;
    std::string error_;
    core::Ref<core::StrMap> data_;
};

}  // namespace platform
