/*
 * Holds a folder by a non-blocking flock on a file inside it. Acquire opens the file, settles for
 * less access where writing is refused, then locks; the destructor closes the descriptor, which
 * releases the lock.
 */
#include "engine/core/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {
bool NotWritable(int error) { return error == EACCES || error == EROFS || error == EPERM; }
}  // namespace

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                       std::string* error) {
    const std::filesystem::path file = folder / kFileName;
    // Never through a link: the lock file is ours, not something planted in its place.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    // flock needs no write access, so an existing lock file that may not be written can still be
    // locked through a read-only descriptor.
    if (fd < 0 && NotWritable(errno)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        if (NotWritable(errno) || errno == ENOENT) {
            // A read-only folder without the file gets here with ENOENT from the second open;
            // held() is then false.
            lock.reset(new FolderLock(-1));
            return Result::Locked;
        }
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // close may overwrite errno, so the cause is kept first.
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK) return Result::InUse;
        if (error) *error = "cannot lock " + file.string() + ": " + std::strerror(cause);
        return Result::Failed;
    }
    lock.reset(new FolderLock(fd));
    return Result::Locked;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
