/*
 * Reads a whole file into a string, but only after the opened descriptor proves to be a regular
 * file within the size limit. The checks use fstat on that descriptor rather than the path, so
 * they describe the very file that is then read. Each refusal goes through one helper that puts
 * the escaped path in front, and the descriptor closes itself on every return.
 */
#include "engine/core/InputFile.h"

#include "engine/core/OneLine.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Only exact multiples of 1048576 are shown in MB: 67108864 gives "64 MB", while 1000 gives "1000
// bytes".
std::string Megabytes(std::uintmax_t bytes) {
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> ReadInputFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    const std::string name = OneLine(file.string());
    const auto refuse = [&](const std::string& why) { return Failure{name + ": " + why}; };
    // Non-blocking, so opening a FIFO that nobody writes returns at once; fstat then refuses it.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode))
        return refuse(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refuse("larger than " + Megabytes(maxBytes) + ", the limit for an input file");

    std::string text;
    // Reserved only after the size check, so an oversized file is refused before memory is set
    // aside for it.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes)
            return refuse("larger than " + Megabytes(maxBytes) + ", the limit for an input file");
        // read may deliver less than a full buffer, so just the bytes received are appended.
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace engine
