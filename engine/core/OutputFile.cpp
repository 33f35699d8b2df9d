/*
 * Writes a file through C stdio and reports trouble once, at Close: Write and Flush return nothing
 * but remember the first error number in failure_, which turns later ones into no-ops until Open
 * clears it.
 */
#include "engine/core/OutputFile.h"

#include <cerrno>
#include <cstring>

namespace engine {

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

std::string OutputFile::Message(int error) const {
    return "cannot write " + what_ + " " + path_.string() + ": " + std::strerror(error);
}

Status OutputFile::Open(const std::filesystem::path& file) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_ = file;
    failure_ = 0;
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) return Failure{Message(errno)};
    return {};
}

void OutputFile::Write(std::string_view text) {
    if (!file_ || failure_) return;
    // Cleared first so that an old errno is not taken for this failure; EIO stands in when the
    // library sets none.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failure_ = errno ? errno : EIO;
}

void OutputFile::Flush() {
    if (!file_ || failure_) return;
    errno = 0;
    if (std::fflush(file_) != 0) failure_ = errno ? errno : EIO;
}

Status OutputFile::Close() {
    if (file_) {
        Flush();
        errno = 0;
        // fclose writes out what is still buffered, so it can fail too, but an earlier failure
        // keeps its place.
        if (std::fclose(file_) != 0 && !failure_) failure_ = errno ? errno : EIO;
        file_ = nullptr;
    }
    if (failure_) return Failure{Message(failure_)};
    return {};
}

}  // namespace engine
