#pragma once
#include "engine/core/Result.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A file written piece by piece (a trace, a hash log) that keeps the first failure of any write,
// flush or the close, so that the writer can say at the end whether all of it reached the disk
// (`--trace /dev/full`, a full disk). Writes after a failure are dropped.
class OutputFile {
public:
    // `what` names the file in messages: "cannot write <what> <file>: <reason>".
    explicit OutputFile(std::string what) : what_(std::move(what)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts the file afresh; refused with the reason when it cannot be made.
    Status Open(const std::filesystem::path& file);
    bool isOpen() const { return file_ != nullptr; }

    void Write(std::string_view text);
    void Flush();
    // Closes the file; refused with the reason when any write, the flush or the close failed
    // (and so at every later call). A file never opened closes without fault.
    Status Close();

private:
    std::string Message(int error) const;

    std::string what_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int failure_ = 0;  // errno of the first failed write, 0 while all is well
};

}  // namespace engine
