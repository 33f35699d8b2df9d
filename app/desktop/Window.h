#pragma once
#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace app {

// The SDL window with its OpenGL 3.3 core context and Dear ImGui bound to both. One per process:
// SDL's video and ImGui's context are process-wide.
class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool hidden = false;  // nothing on screen: frames go to an off-screen target
        bool vsync = true;
        std::string title = "skyworm";
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason when no window with a 3.3 core context can be had (no display, no
    // such GL); nothing is left open then. A window on screen also needs a display: one named by
    // the environment, and a video driver of SDL's that shows something (not "offscreen" or
    // "dummy").
    bool Open(const Options& options, std::string* error);
    // Why the environment names no display, or empty when it does (or names SDL's driver itself).
    static std::string NoDisplay();

    SDL_Window* sdl() const { return window_; }
    // In the window's own units (what mouse positions use).
    glm::ivec2 size() const;
    // In framebuffer pixels (more than size() on a high-density screen).
    glm::ivec2 drawableSize() const;
    bool hidden() const { return hidden_; }

    void BeginImGuiFrame();
    // Draws ImGui's frame onto the framebuffer that is bound.
    void EndImGuiFrame();
    void Swap();

private:
    void Close();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ = false;
    bool hidden_ = false;
};

}  // namespace app
