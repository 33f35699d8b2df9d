/*
 * Opens the desktop window with its OpenGL context and ImGui, brackets each ImGui frame and tears
 * it all down again. Open builds in order of dependence: SDL video, window, context, ImGui. Once
 * SDL has been started, a failure runs Close, which undoes only what exists, so the destructor can
 * call it again. The frame calls need a successful Open and go BeginImGuiFrame, the widgets,
 * EndImGuiFrame, Swap.
 */
#include "app/desktop/Window.h"

#include "app/desktop/Gl.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace app {

namespace {
// An empty value counts as unset, so DISPLAY="" is the same as no DISPLAY at all.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

std::string Window::NoDisplay() {
    // A driver asked for by name is SDL's to try.
    if (Set("SDL_VIDEODRIVER")) return "";
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "";
}

Window::~Window() { Close(); }

void Window::Close() {
    // ImGui goes first: its OpenGL backend frees its GL objects, which needs the context still
    // alive.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL_WasInit covers video that started without a window ever being made, as when Open turns
    // down the driver.
    if (context_ || window_ || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context_ = nullptr;
    window_ = nullptr;
}

bool Window::Open(const Options& options, std::string* error) {
    auto fail = [&](const std::string& what) {
        // The message is read before Close, whose own SDL calls could replace it.
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (!options.hidden) {
        if (std::string why = NoDisplay(); !why.empty()) {
            if (error) *error = why;
            return false;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    // Without a display SDL settles for a video driver that shows nothing: a window there would
    // play unseen for ever.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !options.hidden && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        if (error) *error = std::string("SDL chose its ") + driver + " video driver";
        Close();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) return fail("no window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, context_);
    // Vsync paces the window; off-screen frames run as fast as they can.
    SDL_GL_SetSwapInterval(options.vsync && !options.hidden ? 1 : 0);
    hidden_ = options.hidden;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written to the working folder
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only once both backends are up, since Close takes it as leave to shut them down.
    imgui_ = true;
    return true;
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::BeginImGuiFrame() {
    // The backends go first: SDL's hands ImGui the window size, elapsed time and mouse state that
    // NewFrame works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::EndImGuiFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace app
