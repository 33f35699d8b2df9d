#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {

// Glyphs rasterised with FreeType into one RGBA texture, on first use and then kept: outline
// fonts at the pixel size asked for (optionally as a stroked outline, for text that must read over
// any background), and colour bitmap fonts (emoji) from their fixed strike, scaled to the size
// asked for. Coverage goes into alpha over white, so a vertex colour tints a glyph; colour glyphs
// keep their own colours. Call Upload() once a frame before drawing with texture().
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's top-left, pixels, y down
        glm::vec2 size{0.0f};    // pixels at the size asked for
        float advance = 0.0f;    // pixels
        bool color = false;
        bool empty() const { return size.x <= 0.0f || size.y <= 0.0f; }
    };
    struct Metrics {
        float ascender = 0.0f;  // pixels above the baseline
        float descender = 0.0f; // pixels below it (positive)
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // A font file; its id for Find. Empty, with the reason, when FreeType cannot open it.
    std::optional<int> LoadFace(const std::string& path, std::string* error);
    bool HasGlyph(int face, uint32_t codepoint) const;
    // The glyph of `codepoint` at `pixelSize`; `outline` > 0 gives its outline that many pixels
    // wide instead. A glyph the face lacks comes back empty with the advance of a space.
    const Glyph& Find(int face, uint32_t codepoint, int pixelSize, int outline = 0);
    Metrics LineMetrics(int face, int pixelSize) const;

    // Sends what was rasterised since the last call to the GPU (creates the texture the first time).
    void Upload();
    unsigned texture() const { return texture_; }
    // The CPU copy of the texture, RGBA8, kSize x kSize (tests read it).
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    struct Face;
    struct Key {
        int face;
        uint32_t codepoint;
        int pixelSize;
        int outline;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Glyph Rasterise(const Key& key);
    // A place for a w x h bitmap; empty when the atlas is full.
    std::optional<glm::ivec2> Place(int w, int h);
    void Clear();

    void* library_ = nullptr;  // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int dirtyTop_ = kSize, dirtyBottom_ = 0;
    unsigned texture_ = 0;
};

}  // namespace app
