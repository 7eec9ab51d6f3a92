/*
 * Writes a file by filling a temporary one beside it and renaming that over the target, and clears
 * out temporary files left by earlier runs. The order in write() carries the guarantee: data is
 * synced before the rename, and the folder after it. Until the rename succeeds, each handled
 * failure removes the temporary file and leaves the target alone. removeStale() recognizes
 * leftovers by the name pattern that write() produces, so the two must change together.
 */
#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>

#include "core/ScriptError.h"

namespace platform {

namespace {

AtomicFile::FaultHook& faultHook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

// The generator is shared by all threads, hence the lock. The buffer holds 16 digits and the
// closing zero.
std::string randomHex() {
    static std::mutex mutex;
    static std::mt19937_64 gen{std::random_device{}()};
    std::lock_guard lock(mutex);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}

[[noreturn]] void failWith(const std::string& what, const std::string& path, int err) {
    throw core::ScriptError(what + " " + path + ": " + std::strerror(err));
}

}  // namespace

void AtomicFile::setFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

void AtomicFile::write(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw core::ScriptError("Cannot create folder " + target.parent_path().string() + ": " +
                                    ec.message());
    }
    // A fresh name that nothing can have prepared: the open fails rather than follow a link or
    // reuse a file planted there.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tmp = path + ".tmp-" + randomHex();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name that is already taken is worth another try; after 17 names (attempts 0 to
        // 16) even that becomes an error.
        if (fd < 0 && (errno != EEXIST || attempt == 16)) failWith("Cannot create", tmp, errno);
    }
    // For failures while fd is still open. The caller passes errno as an argument, so it is saved
    // before close and unlink can change it.
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        failWith(what, tmp, err);
    };
    size_t done = 0;
    constexpr size_t kChunk = 4096;
    // With 5000 bytes and full writes the hook sees 0, 4096 and 5000, and the loop ends after the
    // last call. Empty content still gets one call and produces an empty file.
    for (;;) {
        if (faultHook()) {
            try {
                faultHook()(done);
            } catch (...) {
                ::close(fd);
                ::unlink(tmp.c_str());
                throw;
            }
        }
        if (done >= bytes.size()) break;
        size_t n = std::min(kChunk, bytes.size() - done);
        ssize_t w = ::write(fd, bytes.data() + done, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            abandon("Cannot write", errno);
        }
        // A write may take fewer bytes than asked, so the next round continues from what was
        // really written.
        done += size_t(w);
    }
    // Without this sync a crash after the rename could leave the new name on incomplete data.
    if (::fsync(fd) != 0) abandon("Cannot sync", errno);
    // The descriptor must not be closed again after a failed close, so this path only removes the
    // file.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        failWith("Cannot close", tmp, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        failWith("Cannot replace", path, err);
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The new content is already in place here, so a folder that cannot be opened is not treated
    // as a failed write.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace platform

namespace platform {

void AtomicFile::removeStale(const std::string& path, std::chrono::seconds age) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp";
    // The comparison below is strict: with an age of 600, a file changed exactly 600 seconds ago
    // stays and one changed 601 seconds ago goes.
    const time_t before = ::time(nullptr) - time_t(age.count());
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop, so cleaning up never makes the
    // caller fail.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<name>.tmp" and then only what the temporary names hold (hex digits and dashes).
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // For the target "a.sol", "a.sol.tmp-0f3c" matches, while "a.sol.tmpl" is kept because of
        // the 'l'.
        if (name.find_first_not_of("0123456789abcdef-", prefix.size()) != std::string::npos) continue;
        struct stat st {};
        // lstat judges a link by its own age, and unlink removes the link, not what it points to.
        if (::lstat(it->path().c_str(), &st) == 0 && st.st_mtime < before) ::unlink(it->path().c_str());
    }
}

}  // namespace platform
