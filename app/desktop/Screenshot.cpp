/*
 * Reads pixels back from OpenGL, turns them the right way up, and can then average them down or
 * save them as a PNG. The rgba buffer has no padding between rows, and the other methods depend on
 * that.
 */
#include "app/desktop/Screenshot.h"

#include "app/desktop/Gl.h"

#include <cstring>
#include <stb_image_write.h>

namespace app {

Screenshot Screenshot::ReadFramebuffer(int width, int height) {
    Screenshot s;
    if (width <= 0 || height <= 0) return s;
    s.width = width;
    s.height = height;
    s.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must arrive without padding: under an alignment of 8, a row of 3 pixels (12 bytes)
    // would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s.rgba.data());
    // GL's rows start at the bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in; with an odd height the middle row stays put.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &s.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &s.rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return s;
}

bool Screenshot::WritePng(const std::filesystem::path& file, std::string* error) const {
    if (width <= 0 || height <= 0) {
        if (error) *error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

Screenshot Screenshot::Shrunk(int factor) const {
    Screenshot out;
    // A factor that is below 1 or larger than the picture gives back an unchanged copy.
    if (factor < 1 || width < factor || height < factor) return *this;
    // Division rounds down, so leftover edge pixels are dropped: width 10 with factor 4 gives 2
    // and ignores the last two columns.
    out.width = width / factor;
    out.height = height / factor;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) sum += Pixel(x * factor + dx, y * factor + dy)[c];
                out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4 +
                         static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (factor * factor));
            }
    return out;
}

}  // namespace app
