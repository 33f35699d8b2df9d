#pragma once
#include "app/RunSetup.h"
#include "app/desktop/RenderQuality.h"
#include "app/desktop/RenderStats.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/UiRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}  // namespace engine

namespace app {

struct AppOptions;
struct GameSetup;
class AdOverlays;
class AudioOutput;
class CameraShake;
class DebugOverlay;
class FeedbackCues;
class GameHud;
class KitScreens;
class SceneRenderer;
class Window;

// The game in a window: the World built as every run builds it (RunSetup), stepped once per
// displayed frame on the wall clock, drawn with SceneRenderer and the UI, heard through
// AudioOutput. The mouse is the finger (press, drag and release reach the InputSystem as the
// touch actions, and a release over the button it pressed clicks it), the keyboard feeds key
// names ("space"). While a full-screen advertisement is up, or the window is minimised, the game
// is paused as a phone pauses an app it covers: OnApplicationPause and a frozen time scale.
class DesktopRun {
public:
    struct Options {
        RunSetup::Options setup;
        int width = 540;
        int height = 960;
        bool offscreen = false;  // a hidden window drawing into an off-screen target (screenshots, tests)
        bool vsync = true;
        bool audio = true;
        RenderQuality quality = RenderQuality::Auto;
        // The consent form and the review card wait for the user's click (false: they close on
        // the sandbox script's timing, as headless, for runs nobody watches).
        bool userAnswersKitScreens = true;
    };
    enum class StartResult { Ok, NoDisplay, Failed };

    DesktopRun(Options options, const GameSetup& game);
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    // NoDisplay when no window can be opened (nothing else was started); Failed for a trace file
    // that cannot be written or shaders that do not build. The reason goes to `error`.
    StartResult Start(std::string* error);
    // One frame of `seconds`: window events, the world's step, sound, picture.
    // `draw` false steps and listens as a drawn frame does but draws nothing: for the frames a
    // scripted run (the gallery) only passes through.
    void Frame(float seconds, bool draw = true);
    // Frames of `frameSeconds` until the game's play scene (GameSetup::playScene) is loaded; false
    // when it is not within `maxSeconds` of game time, or the run closed first.
    bool FramesUntilPlaying(float frameSeconds, double maxSeconds);
    // The window was closed or the game quit.
    bool closing() const { return closing_; }
    // Frames on the wall clock until closing() or `maxFrames`; then the world hears the quit.
    int RunInteractive(std::optional<int> maxFrames = std::nullopt);
    // Tells the world it quits (once) and flushes the trace.
    void Finish();

    // The mouse, in window units (origin top-left): what the window's events call. A press on an
    // advertisement or the debug panel stays theirs.
    void PointerDown(glm::vec2 windowPoint);
    void PointerMove(glm::vec2 windowPoint);
    void PointerUp(glm::vec2 windowPoint);
    // F1: the debug panel with the kit's test screen.
    void ToggleDebugOverlay();

    // Blocks until the GPU has drawn everything asked of it (for timing frames).
    void WaitForGpu() const;
    const RenderStats& renderStats() const;
    SceneRenderer& scene() { return *scene_; }
    // Wall time of the world's step in the last Frame (the rest of a frame is sound and picture).
    double lastStepSeconds() const { return lastStepSeconds_; }
    // The UI as last drawn: the texts on the game's canvases, and the window's own HUD.
    const UiRenderer& ui() const { return *ui_; }
    const GameHud& hud() const { return *hud_; }

    // The last frame as drawn (off-screen runs only; empty otherwise).
    Screenshot Capture() const;
    // Where a world point lands in the picture (pixels, origin top-left); empty behind the camera.
    std::optional<glm::vec2> ProjectToPicture(glm::vec3 worldPoint) const;

    engine::World& world() { return setup_.world(); }
    services::SandboxServices& sandbox() { return setup_.sandbox(); }
    bool suspended() const { return suspended_; }

private:
    void HandleEvents();
    void EnsureOffscreen(glm::ivec2 size);
    void ApplyWindowSize();
    void UpdateSuspension();
    void Draw(float seconds);

    Options options_;
    const GameSetup& game_;
    RunSetup setup_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<AdOverlays> ads_;
    std::unique_ptr<GameHud> hud_;
    std::unique_ptr<FeedbackCues> cues_;
    std::unique_ptr<KitScreens> kit_;
    int windowClicks_ = 0;
    std::unique_ptr<DebugOverlay> debug_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<CameraShake> shake_;

    unsigned offscreenFbo_ = 0, offscreenColor_ = 0;
    glm::ivec2 offscreenSize_{0, 0};
    double lastStepSeconds_ = 0.0;
    bool closing_ = false;
    bool finished_ = false;
    bool minimized_ = false;
    bool suspended_ = false;
    float timeScaleBeforeSuspension_ = 1.0f;
    bool pointerDown_ = false;
    glm::vec2 pointer_{0.0f};  // game pixels
    engine::Ref<engine::Button> pressedButton_;
    ScreenMapping mapping_;
};

// `skyworm` without --headless: a window, or with --screenshot a picture of N frames; returns the
// exit status. Empty when no window can be opened: it has said so in one line and started
// nothing, and the caller runs the headless demo instead.
std::optional<int> RunDesktop(const AppOptions& options);

}  // namespace app
