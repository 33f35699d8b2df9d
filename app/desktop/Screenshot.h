#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// A picture read back from the GPU: RGBA, 8 bits a channel, rows from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Reads the framebuffer that is bound for reading (needs the GL context).
    static Screenshot ReadFramebuffer(int width, int height);
    // A PNG; false with the reason when the file cannot be written.
    bool WritePng(const std::filesystem::path& file, std::string* error) const;

    // The picture `factor` times smaller each way, each pixel the average of the block it covers.
    Screenshot Shrunk(int factor) const;

    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

}  // namespace app
