#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/ScriptError.h"

namespace platform {

namespace {

AtomicFile::FaultHook& faultHook() {
    static AtomicFile::FaultHook hook;
    return hook;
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
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) failWith("Cannot create", tmp, errno);
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        failWith(what, tmp, err);
    };
    size_t done = 0;
    constexpr size_t kChunk = 4096;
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
        done += size_t(w);
    }
    if (::fsync(fd) != 0) abandon("Cannot sync", errno);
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
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace platform
