/*
 * Runs the game in a window, or into an off-screen target for a picture. RunDesktop turns the
 * command line into DesktopRun::Options and calls Start, then either loops in RunInteractive or
 * draws a set number of frames and captures the last. Frame is the heart of it: window events
 * become touches and keys, the world steps, the pause state is brought up to date, the effects
 * look at what the step left behind, then sound and picture follow. Start has to return Ok before
 * Frame or the pointer methods are called, since they use objects that it creates.
 */
#include "app/desktop/DesktopRun.h"

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "app/desktop/AdOverlays.h"
#include "app/desktop/AudioOutput.h"
#include "app/desktop/CameraShake.h"
#include "app/desktop/DebugOverlay.h"
#include "app/desktop/FeedbackCues.h"
#include "app/desktop/GameHud.h"
#include "app/desktop/KitScreens.h"
#include "app/desktop/Gl.h"
#include "app/desktop/SaveNotice.h"
#include "app/desktop/ScratchDataFolder.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/Window.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <algorithm>
#include <backends/imgui_impl_sdl.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <imgui.h>

namespace app {

namespace {

// A stall of 2 s advances the world by 0.1 s; the other 1.9 s are dropped, not made up in later
// frames.
constexpr float kLongestFrame = 0.1f;  // a stall (a dragged window) must not fling the physics

// SDL's "Space" becomes "space", the form the InputSystem is fed. The lambda takes an unsigned
// char because tolower is undefined for negative values, which the bytes of a non-ASCII key name
// can be.
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

// The options are moved in, but the game is held by reference, so it has to outlive the run.
DesktopRun::DesktopRun(Options options, const GameSetup& game) : options_(std::move(options)), game_(game) {}

// The GL names are deleted in the body because window_ still exists here. The members go
// afterwards in reverse order of declaration: the renderers before the window, and setup_, which
// holds the world, after both.
DesktopRun::~DesktopRun() {
    audio_.reset();  // the device thread stops before anything it reads goes
    if (setup_.started()) Finish();
    if (offscreenFbo_) {
        glDeleteFramebuffers(1, &offscreenFbo_);
        glDeleteRenderbuffers(1, &offscreenColor_);
    }
}

// The window is tried before anything else is built, so NoDisplay leaves nothing running and the
// caller can still choose another kind of run. Every later failure is Failed.
DesktopRun::StartResult DesktopRun::Start(std::string* error) {
    window_ = std::make_unique<Window>();
    Window::Options w;
    w.width = options_.width;
    w.height = options_.height;
    w.hidden = options_.offscreen;
    w.vsync = options_.vsync;
    if (!window_->Open(w, error)) {
        window_.reset();
        return StartResult::NoDisplay;
    }
    // GL calls need a current context, so the renderers can be built only once the window is open.
    ui_ = std::make_unique<UiRenderer>();
    ui_->LoadFonts();
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->Init(game_.contentFolder, options_.quality)) {
        if (error) *error = "the renderer's shaders do not build (the log says why)";
        return StartResult::Failed;
    }
    ads_ = std::make_unique<AdOverlays>();
    hud_ = std::make_unique<GameHud>();
    cues_ = std::make_unique<FeedbackCues>();
    kit_ = std::make_unique<KitScreens>();
    // The user answers the kit's screens here; headless runs keep the script's timings.
    options_.setup.sandbox.consent.userCloses = options_.userAnswersKitScreens;
    options_.setup.sandbox.review.userAnswers = options_.userAnswersKitScreens;
    debug_ = std::make_unique<DebugOverlay>();
    shake_ = std::make_unique<CameraShake>();
    // The sandbox's settings travel inside options_.setup, so both flags above have to be set
    // before this call.
    if (engine::Status started = setup_.Start(options_.setup, game_); !started) {
        if (error) *error = started.error();
        return StartResult::Failed;
    }
    // Progress that cannot be saved does not stop the run: the reason is logged once here, and
    // Draw shows it on every drawn frame.
    if (!setup_.unsavedReason().empty()) engine::Log::Error(setup_.unsavedReason());

    // Sound is optional. When the device does not open, audio_ goes back to null, which Frame
    // takes to mean a silent run.
    if (options_.audio) {
        audio_ = std::make_unique<AudioOutput>();
        std::string why;
        if (!audio_->Open(&why)) {
            engine::Log::Warning("Desktop: " + why + "; playing without sound");
            audio_.reset();
        } else {
            engine::AudioClips::RenderAll();  // synthesised now, never in the middle of play
        }
    }
    world().System<engine::UiSystem>();
    world().System<engine::AudioMixer>();
    // Done before the first scene loads, so the InputSystem already has its screen size by then.
    ApplyWindowSize();
    const glm::ivec2 size = window_->size();
    engine::Log::Info("Desktop run: seed " + std::to_string(options_.setup.seed) + ", " + std::to_string(size.x) + "x" +
                      std::to_string(size.y) + (options_.offscreen ? " off-screen" : " window") + ", " +
                      std::to_string(world().sceneCountInBuildSettings()) + " scenes");
    setup_.LoadFirstScene();
    return StartResult::Ok;
}

// The InputSystem is given the size of the game's screen as the mapping defines it, not the
// window's. Everything that turns a mouse position into a touch goes through mapping_, so it has
// to be rebuilt whenever the window's size changes.
void DesktopRun::ApplyWindowSize() {
    mapping_ = ScreenMapping::ForWindow(glm::vec2(window_->size()));
    const glm::vec2 screen = mapping_.screen();
    world().System<engine::InputSystem>().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

void DesktopRun::PointerDown(glm::vec2 windowPoint) {
    // A press on an advertisement or the debug panel is theirs alone.
    if (ImGui::GetIO().WantCaptureMouse || pointerDown_) return;
    pointer_ = mapping_.ToScreen(windowPoint);
    // A refused touch leaves pointerDown_ false, so the moves and the release that follow are
    // dropped too, and the game gets no release without a press.
    if (!world().System<engine::InputSystem>().FeedTouch(engine::TouchPhase::Press, pointer_.x, pointer_.y)) return;
    pointerDown_ = true;
    pressedButton_ = engine::Ref<engine::Button>(world().System<engine::UiSystem>().HitTest(pointer_));
}

// A mouse has a position without a button held, but a finger does not, so movement counts only
// during a press. A move that maps to the same game point is not fed again.
void DesktopRun::PointerMove(glm::vec2 windowPoint) {
    if (!pointerDown_) return;
    const glm::vec2 p = mapping_.ToScreen(windowPoint);
    if (p == pointer_) return;
    pointer_ = p;
    world().System<engine::InputSystem>().FeedTouch(engine::TouchPhase::Move, p.x, p.y);
}

void DesktopRun::PointerUp(glm::vec2 windowPoint) {
    if (!pointerDown_) return;
    // Has to run while pointerDown_ is still true, or PointerMove would ignore it. It brings
    // pointer_ to the release point, which the release and the hit test below both use.
    PointerMove(windowPoint);
    pointerDown_ = false;
    world().System<engine::InputSystem>().FeedTouch(engine::TouchPhase::Release, pointer_.x, pointer_.y);
    // A click is a release over the button that was pressed, as on a touch screen.
    engine::Button* pressed = pressedButton_.get();
    // Cleared wherever the release lands, because Draw hands this to the UI renderer as the
    // pressed button.
    pressedButton_ = {};
    // Pressing button A and letting go over button B clicks neither. pressed is null when the
    // press met no button.
    if (pressed && world().System<engine::UiSystem>().HitTest(pointer_) == pressed) {
        cues_->Click();
        pressed->Click();
    }
}

void DesktopRun::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui sees every event first. Its WantCaptureMouse and WantTextInput are worked out when
        // an ImGui frame begins, so the tests made while handling events go by the last drawn
        // frame.
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
        case SDL_QUIT:
            closing_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                ApplyWindowSize();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // Only noted here; UpdateSuspension acts on it after the world's step in the same
                // Frame.
                minimized_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // PointerUp takes window units while pointer_ is in game pixels, hence the
                // conversion back. Without this release the game could go on seeing a held finger
                // after the window loses the mouse.
                PointerUp(mapping_.ToWindow(pointer_));
                break;  // the finger left
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) PointerDown({e.button.x, e.button.y});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) PointerUp({e.button.x, e.button.y});
            break;
        case SDL_MOUSEMOTION:
            PointerMove({e.motion.x, e.motion.y});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key down feeds the game one press, not a stream of them.
            if (e.key.repeat) break;
            // Tested before WantTextInput, so F1 works even while a text field has the keyboard.
            // Neither its press nor its release reaches the game.
            if (e.key.keysym.sym == SDLK_F1) {
                if (e.type == SDL_KEYDOWN) ToggleDebugOverlay();
                break;
            }
            if (ImGui::GetIO().WantTextInput) break;
            world().System<engine::InputSystem>().FeedKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        default:
            break;
        }
    }
}

void DesktopRun::ToggleDebugOverlay() { debug_->Toggle(); }

// Acts only when the covered state changes. That matters because a second pass while covered would
// save the frozen scale of 0 over the one to go back to.
void DesktopRun::UpdateSuspension() {
    const bool covered = minimized_ || AdOverlays::FullScreenShowing(sandbox());
    if (covered == suspended_) return;
    suspended_ = covered;
    engine::World& w = world();
    if (covered) {
        // With a scale of 1 before an advertisement, 1 is saved, 0 holds during it and 1 comes
        // back. If something sets 0.5 meanwhile, 0.5 stays. The scale changes before Pause both
        // ways, so whoever hears the pause or the resume already finds the new scale.
        timeScaleBeforeSuspension_ = w.timeScale();
        w.SetTimeScale(0.0f);
        w.Pause(true);
    } else {
        // A scale someone set meanwhile (a dialog that opened) is theirs to keep.
        if (w.timeScale() == 0.0f) w.SetTimeScale(timeScaleBeforeSuspension_);
        w.Pause(false);
    }
}

// The order matters: the effects observe the world after its step, and drawing comes last so that
// it shows their newest state. Off-screen runs take no window events.
void DesktopRun::Frame(float seconds, bool draw) {
    if (!options_.offscreen) HandleEvents();
    const auto stepStart = std::chrono::steady_clock::now();
    world().Step(std::clamp(seconds, 0.0f, kLongestFrame));
    lastStepSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
    if (world().quitRequested()) closing_ = true;
    // Follows the step, so an advertisement that the step opened freezes the game from the next
    // step on.
    UpdateSuspension();
    const double now = world().realtimeSinceStartup();
    shake_->Observe(sandbox().vibration().count(), now);
    hud_->Observe(world(), now);
    kit_->Observe(sandbox(), now);
    // Comes after the other observers because it is handed hud_ and shake_, which should have seen
    // this step already.
    cues_->Observe(world(), *hud_, now, *shake_);
    // clicks() is a running count and windowClicks_ the value last seen. A count that goes from 3
    // to 5 between two frames gives one click sound, not two.
    if (ui_->painter().clicks() > windowClicks_) cues_->Click();
    windowClicks_ = ui_->painter().clicks();
    const std::vector<FeedbackCues::Cue> cues = cues_->Take();
    if (audio_) {
        audio_->Submit(world().System<engine::AudioMixer>().activeVoices(), world().timeScale());
        for (const FeedbackCues::Cue& cue : cues)
            audio_->Play(engine::AudioClips::Find(cue.clip), cue.volume, cue.rate);
    }
    if (draw) Draw(seconds);
}

// A game that names no play scene is ready at once, without a frame. The scene is tested before
// the limit, so one that becomes active in the very frame that passes maxSeconds still counts.
bool DesktopRun::FramesUntilPlaying(float frameSeconds, double maxSeconds) {
    if (game_.playScene.empty()) return true;
    while (world().activeSceneName() != game_.playScene) {
        if (closing_ || world().realtimeSinceStartup() > maxSeconds) return false;
        Frame(frameSeconds);
    }
    return true;
}

// The framebuffer and renderbuffer are made once; a new size only reallocates the storage. The
// target has colour and no depth buffer. The early return binds nothing, so a caller must bind the
// framebuffer itself, as Draw does.
void DesktopRun::EnsureOffscreen(glm::ivec2 size) {
    if (offscreenFbo_ && size == offscreenSize_) return;
    if (!offscreenFbo_) {
        glGenFramebuffers(1, &offscreenFbo_);
        glGenRenderbuffers(1, &offscreenColor_);
    }
    offscreenSize_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColor_);
}

// Layers are painted in call order: the scene, the HUD's lower layer, the game's canvases, the
// HUD's upper layer, the remaining canvases, then advertisements, the kit's screens and the debug
// panel. The save notice uses ImGui's foreground list, which lies above the rest.
void DesktopRun::Draw(float seconds) {
    const glm::ivec2 size = window_->drawableSize();
    GLuint target = 0;
    if (options_.offscreen) {
        EnsureOffscreen(size);
        target = offscreenFbo_;
    }
    const double now = world().realtimeSinceStartup();
    scene_->Render(world(), target, size, shake_->Offset(now));
    // Bound again so that the UI lands in the same target as the scene, whatever framebuffer
    // Render left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, target);

    engine::Button* hovered = nullptr;
    // No button is hovered while one is held down. Off-screen runs skip this as well, so a picture
    // does not depend on where the mouse happens to be.
    if (!options_.offscreen && !pointerDown_) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        if (!ImGui::GetIO().WantCaptureMouse)
            hovered = world().System<engine::UiSystem>().HitTest(
                mapping_.ToScreen({static_cast<float>(x), static_cast<float>(y)}));
    }
    window_->BeginImGuiFrame();
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    hud_->Draw(world(), mapping_, ui_->painter(), background, now, GameHud::Layer::BehindCanvas);
    ui_->Draw(world(), mapping_, background, pressedButton_.get(), hovered, UiRenderer::Canvases::Game);
    hud_->Draw(world(), mapping_, ui_->painter(), background, now, GameHud::Layer::OverCanvas);
    ui_->Draw(world(), mapping_, background, pressedButton_.get(), hovered, UiRenderer::Canvases::OverGame);
    ads_->Draw(sandbox(), now, mapping_, ui_->painter());
    kit_->Draw(sandbox(), mapping_, ui_->painter(), now);
    debug_->Draw(world(), sandbox(), *scene_, seconds);
    if (!setup_.unsavedReason().empty())
        DrawSaveNotice(setup_.unsavedReason(), ui_->text(), ImGui::GetForegroundDrawList());
    ui_->text().Upload();  // the glyphs first drawn this frame reach the GPU before ImGui renders
    window_->EndImGuiFrame();
    if (!options_.offscreen) window_->Swap();
}

// The exit status is 0 when progress was saved and 1 when it was not.
int DesktopRun::RunInteractive(std::optional<int> maxFrames) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    double average = 1.0 / 60.0;
    for (int frame = 0; !closing_ && (!maxFrames || frame < *maxFrames); ++frame) {
        const uint64_t now = SDL_GetPerformanceCounter();
        // Measured from the start of one frame to the start of the next, so drawing, the swap and
        // any delay are included. The first frame has no predecessor and counts as 1/60 s.
        const float seconds =
            frame == 0 ? 1.0f / 60.0f : static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        // A moving average in which the newest frame weighs a tenth, so one quick frame does not
        // trigger the hold below. Starting from 16.7 ms, it takes five frames of 2 ms in a row to
        // bring it to about 10.7 ms, under the limit of 1/90 s (11.1 ms).
        average += (seconds - average) * 0.1;
        Frame(seconds);
        // Nothing paces the loop when the window is minimised or the display has no vsync (Xvfb,
        // some drivers): hold it to 60 frames a second rather than spin.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // The test on spent keeps the difference positive, as a negative one must not reach the
        // unsigned cast. The cast drops fractions: after 5 ms of work, 11.67 ms remain and the
        // delay is 11 ms.
        if ((minimized_ || average < 1.0 / 90.0) && spent < 1.0 / 60.0)
            SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
    Finish();
    // Asked only after Finish, because records are written when the world hears the quit.
    return setup_.ProgressSaved() ? 0 : 1;
}

// May be called more than once: RunInteractive, RunDesktop and the destructor all do. finished_ is
// set before Quit, so a call made during the quit returns at once.
void DesktopRun::Finish() {
    if (finished_ || !setup_.started()) return;
    finished_ = true;
    world().Quit();  // components hear of the quit as on a phone (records are written)
    char line[96];
    std::snprintf(line, sizeof line, "Desktop run ended at %.3f s, frame %llu", world().realtimeSinceStartup(),
                  static_cast<unsigned long long>(world().frameCount()));
    engine::Log::Info(line);
    // Flushed last, so that anything the quit adds to the trace is included.
    if (setup_.trace()) setup_.trace()->Flush();
}

void DesktopRun::WaitForGpu() const { glFinish(); }

const RenderStats& DesktopRun::renderStats() const { return scene_->lastStats(); }

// ReadFramebuffer is told only a size, so the off-screen target has to be bound for reading first.
Screenshot DesktopRun::Capture() const {
    if (!offscreenFbo_) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreenFbo_);
    Screenshot s = Screenshot::ReadFramebuffer(offscreenSize_.x, offscreenSize_.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return s;
}

// Takes the scene's camera as it stands, without the shake offset that Draw adds. A point outside
// the view still gives coordinates, which then lie outside the picture.
std::optional<glm::vec2> DesktopRun::ProjectToPicture(glm::vec3 p) const {
    const engine::Camera* camera = engine::Camera::main(const_cast<RunSetup&>(setup_).world());
    if (!camera || !window_) return std::nullopt;
    const glm::vec2 size(window_->drawableSize());
    const glm::vec4 clip = camera->projectionMatrix(size.x / size.y) * camera->viewMatrix() * glm::vec4(p, 1.0f);
    if (clip.w <= 0.0f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip space has y pointing up and the picture has it pointing down, hence 1 - y. In a 540x960
    // picture the centre (0, 0) lands at (270, 480), and y = 1 at row 0.
    return glm::vec2((ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y);
}

std::optional<int> RunDesktop(const AppOptions& options) {
    std::string error;
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    if (!build) {
        std::fprintf(stderr, "skyworm: build settings: %s\n", build.error().c_str());
        return 2;
    }
    const GameSetup& game = GameSetup::Registered();

    // A scenario scripts the device, the networks and the starting preferences here too; its
    // timed steps stand in for a player, who is at the window now.
    Scenario scenario;
    if (!options.scenarioFile.empty()) {
        // The game's own steps are registered before the file is read, so that the reader knows
        // them.
        StepRegistry steps = StepRegistry::WithBuiltIns();
        if (game.addSteps) game.addSteps(steps);
        auto read = ScenarioReader(steps, *build).ReadFile(options.scenarioFile);
        if (!read) {
            std::fprintf(stderr, "skyworm: %s\n", read.error().c_str());
            return 2;
        }
        scenario = std::move(*read);
        if (!scenario.steps.empty())
            engine::Log::Info("Desktop run: the scenario's " + std::to_string(scenario.steps.size()) +
                              " timed steps are left to the player (they run with --headless)");
    }

    const bool screenshot = !options.screenshotFile.empty();
    // Declared before run, so it is destroyed after it and is still there while run shuts down.
    std::optional<ScratchDataFolder> scratch;
    if (screenshot) scratch.emplace();
    DesktopRun::Options o;
    // A seed on the command line wins over the scenario's.
    o.setup.seed = options.seed.value_or(scenario.seed);
    o.setup.sandbox = scenario.sandbox;
    o.setup.prefs.assign(scenario.prefs.begin(), scenario.prefs.end());
    // Level 5 is stored as levelNo 4 and levelNo_UI 5: the first counts from zero, the second from
    // one.
    if (options.level) {
        o.setup.prefs.emplace_back("levelNo", *options.level - 1);
        o.setup.prefs.emplace_back("levelNo_UI", *options.level);
    }
    // A picture leaves the player's progress alone.
    if (!screenshot) o.setup.preferencesFile = engine::DataFolder::Get() / HeadlessRun::kPreferencesFile;
    o.setup.traceFile = options.traceFile;
    o.setup.secrets = build->Secrets();
    o.offscreen = screenshot;
    o.audio = !screenshot;
    // A quality name that does not parse falls back to Auto rather than ending the run.
    o.quality = ParseRenderQuality(options.quality).value_or(RenderQuality::Auto);
    o.userAnswersKitScreens = !screenshot;  // a picture has nobody to close the consent form

    DesktopRun run(std::move(o), game);
    switch (run.Start(&error)) {
    case DesktopRun::StartResult::NoDisplay:
        if (screenshot) {
            std::fprintf(stderr, "skyworm: no display for a screenshot (%s)\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "skyworm: no display (%s); running the headless demo instead\n", error.c_str());
        return std::nullopt;
    case DesktopRun::StartResult::Failed:
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 1;
    case DesktopRun::StartResult::Ok:
        break;
    }
    if (!screenshot) return run.RunInteractive(options.frames);

    // The start-up scenes come first, as on a phone; the picture's frames are frames of the level.
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr double kLongestStartUp = 120.0;
    if (!run.FramesUntilPlaying(kFrame, kLongestStartUp)) {
        std::fprintf(stderr, "skyworm: the game did not reach its levels within %.0f s; no screenshot\n",
                     kLongestStartUp);
        return 1;
    }
    const int frames = options.frames.value_or(AppOptions::kDefaultScreenshotFrames);
    // Every frame advances by a fixed 1/60 s, however long it takes to draw, so a slow machine
    // steps the level by the same amounts as a fast one.
    for (int i = 0; i < frames && !run.closing(); ++i) run.Frame(kFrame);
    // Taken before Finish, so the picture is read before the world hears the quit.
    const Screenshot picture = run.Capture();
    run.Finish();
    if (!picture.WritePng(options.screenshotFile, &error)) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 1;
    }
    std::printf("skyworm: wrote %s (%dx%d, %d frames)\n", options.screenshotFile.c_str(), picture.width, picture.height,
                frames);
    return 0;
}

}  // namespace app
