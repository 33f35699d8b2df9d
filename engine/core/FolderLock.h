#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// One running game per data folder: an exclusive lock (flock) on `skyworm.lock` in the folder, held
// while this object lives and dropped by the kernel when the process ends in any way, so a killed
// game never leaves a stale lock behind.
class FolderLock {
public:
    static constexpr const char* kFileName = "skyworm.lock";

    enum class Result { Locked, InUse, Failed };
    // Locked: `lock` holds the folder. InUse: another process holds it. Failed: the lock file could
    // not be opened (the reason in `error`). A folder where the lock file can be neither created
    // nor opened because nothing may be written there is Locked without a lock: no game can save
    // into it, so none can undo another's progress there.
    static Result Acquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string* error);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
