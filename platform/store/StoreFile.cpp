#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

StoreFile StoreFile::read(const std::string& path, size_t maxBytes) {
    StoreFile f;
    // Opened without waiting, so that a FIFO cannot hold the caller up; what was opened is
    // checked, not the path, so nothing is swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            f.status = Status::Unreadable;
            f.error = std::strerror(errno);
        }
        return f;
    }
    f.status = Status::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        f.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        f.error = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        f.error = "file too large";
    } else {
        // Read to the end, which may lie past the size seen if the file grows meanwhile.
        f.text.reserve(static_cast<size_t>(st.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) f.error = std::strerror(errno);
                break;
            }
            if (static_cast<size_t>(n) > maxBytes - f.text.size()) {
                f.error = "file too large";
                break;
            }
            f.text.append(buffer, static_cast<size_t>(n));
        }
        if (f.error.empty()) f.status = Status::Read;
    }
    ::close(fd);
    if (f.status != Status::Read) f.text.clear();
    return f;
}

std::string StoreFile::keepAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    error.clear();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    std::string aside = path + ".unreadable";
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = path + ".unreadable-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return aside;
}

}  // namespace platform
