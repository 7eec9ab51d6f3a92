/*
 * Opens named stores from the save folder and writes them back. getLocal() checks the name, clears
 * old temporary files, reads and parses the file, and records the outcome in state_ and error_;
 * flush() later uses that state to decide whether the file on disk must be moved aside first. The
 * folder and the size limit are process-wide settings, but a store keeps the path it was opened
 * with. Two opens of one name give separate records, and the later flush replaces the earlier
 * one's file.
 */
#include "platform/store/SharedObject.h"

#include <SDL.h>

#include <chrono>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "platform/serialize/ValueParser.h"
#include "platform/serialize/ValueSerializer.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreFile.h"

namespace platform {

namespace {

// A temporary file this old is no longer being written: a crash left it behind.
constexpr std::chrono::seconds kStaleTempAge{600};

size_t& maxFileSizeSetting() {
    static size_t bytes = SharedObject::kDefaultMaxFileSize;
    return bytes;
}

std::string& folderOverride() {
    static std::string f;
    return f;
}

// Worked out once, on the first call. Trailing slashes are dropped because getLocal() adds its
// own, and a lone "/" is kept. Without a folder from SDL, "save" is relative to the working
// directory.
std::string defaultFolder() {
    static std::string f = [] {
        std::string path;
        if (char* p = SDL_GetPrefPath("Vostrik", "Vostrik")) {
            path = p;
            SDL_free(p);
        }
        if (path.empty()) path = "save";
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }();
    return f;
}

}  // namespace

bool SharedObject::isValidName(const std::string& name) {
    // With ".sol" and the 21 characters of the temporary suffix, a 200-byte name grows to 225
    // bytes, below the usual file name limit of 255.
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    // Unsigned, so that bytes of 128 and above, as in UTF-8 names, do not turn negative and fail
    // the test for control characters.
    for (unsigned char c : name) {
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

size_t SharedObject::maxFileSize() {
    return maxFileSizeSetting();
}

void SharedObject::setMaxFileSize(size_t bytes) {
    maxFileSizeSetting() = bytes ? bytes : kDefaultMaxFileSize;
}

std::string SharedObject::folder() {
    return folderOverride().empty() ? defaultFolder() : folderOverride();
}

void SharedObject::setFolder(const std::string& path) {
    folderOverride() = path;
}

SharedObject::SharedObject(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)), data_(core::StrMap::make()) {}

core::Ref<SharedObject> SharedObject::getLocal(const std::string& name) {
    if (!isValidName(name)) throw core::ScriptError("Invalid shared object name: \"" + name + "\"");
    auto so = std::make_shared<SharedObject>(name, folder() + "/" + name + ".sol");
    AtomicFile::removeStale(so->path_, kStaleTempAge);

    const StoreFile file = StoreFile::read(so->path_, maxFileSize());
    if (file.status == StoreFile::Status::Unreadable) so->error_ = file.error;
    // An empty file skips the parser, which would reject it, and counts as loaded with an empty
    // record.
    if (file.status == StoreFile::Status::Read && !file.text.empty()) {
        try {
            core::Value v = ValueParser::parse(file.text);
            if (!v.isMap()) throw core::ScriptError("not a record of named fields");
            // Assigned only after parsing and the type test succeed, so a failure keeps the empty
            // record from the constructor.
            so->data_ = v.as<core::StrMap>();
        } catch (const core::ScriptError& e) {
            so->error_ = e.what();
        }
    }
    if (file.status != StoreFile::Status::Missing)
        so->state_ = so->error_.empty() ? State::Loaded : State::Unreadable;
    if (so->state_ == State::Unreadable) {
        core::log("SharedObject", 71, "Could not unserialize SharedObject: " + name);
        core::log("SharedObject", 72, so->path_ + ": " + so->error_);
    }
    return so;
}

// Serializing comes first, so a record that cannot be written leaves both the disk and the state
// untouched.
int SharedObject::flush() {
    std::string text;
    try {
        // No larger than opening reads back; the old file stays as it is.
        text = ValueSerializer::serializeObject(*data_, maxFileSize());
    } catch (const core::ScriptError& e) {
        throw core::ScriptError("Cannot save " + path_ + ": " + e.what());
    }
    // If the write below fails, the state stays Unreadable and a later flush comes here again;
    // keepAside() then finds no file, returns an empty name without an error, and saving goes on.
    if (state_ == State::Unreadable) {
        std::string error;
        const std::string aside = StoreFile::keepAside(path_, error);
        if (!error.empty()) throw core::ScriptError("Cannot move unreadable save " + path_ + " aside: " + error);
        if (!aside.empty()) core::log("SharedObject", 96, "Kept unreadable save as " + aside);
    }
    AtomicFile::write(path_, text);
    // Changed only after the write succeeded; from then on flush replaces the file directly.
    state_ = State::Loaded;
    error_.clear();
    return 0;
}

}  // namespace platform
