/*
 * Loads the game's content from disk and builds the game scene out of it. LoadContent registers
 * the component types, sounds and player, then the reusable templates, then the levels, and hands
 * back the level list or the first failure. Definition wraps that list in a scene whose builder
 * calls Build, which creates the camera, sound, recorder, analytics and UI objects and last the
 * GameManager, wired to all it needs. From there GameManager runs the play, and the two buttons
 * call back into it.
 */
#include "game/level/GameScene.h"

#include "adkit/ads/PluginCallbackManager.h"
#include "adkit/analytics/ProgressionAnalyticsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/JsonTemplate.h"
#include "engine/core/Json.h"
#include "engine/input/PlayerInput.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/input/InputRecorder.h"
#include "game/level/GameComponents.h"
#include "game/level/GameManager.h"
#include "game/level/GameSounds.h"
#include "game/level/SoundManager.h"
#include "game/player/PlayerTemplate.h"

namespace game {

using namespace engine;

namespace {

// A manifest: {"<key>": ["file.json", ...]}, the files in the order they load.
Result<std::vector<std::string>> ReadManifest(const std::filesystem::path& manifest, const char* key) {
    Result<Json> doc = ReadJsonFile(manifest);
    if (!doc) return Failure{doc.error()};
    // Prefix for the errors below, so a bad third entry reads as the manifest's path followed by
    // ": levels[2]: expected a file name".
    const std::string where = manifest.string() + ": " + key;
    // The tests run left to right: the key is looked up only once the document is known to be an
    // object, and its type is checked only once it exists.
    if (!doc->is_object() || !doc->contains(key) || !(*doc)[key].is_array())
        return Failure{where + ": expected an array of file names"};
    std::vector<std::string> names;
    for (size_t i = 0; i < (*doc)[key].size(); ++i) {
        const Json& name = (*doc)[key][i];
        if (!name.is_string()) return Failure{where + "[" + std::to_string(i) + "]: expected a file name"};
        names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace

Result<std::vector<TemplateRef>> GameScene::LoadLevels(const std::filesystem::path& folder) {
    const std::filesystem::path manifest = folder / "manifest.json";
    Result<std::vector<std::string>> names = ReadManifest(manifest, "levels");
    if (!names) return Failure{names.error()};
    std::vector<TemplateRef> levels;
    for (const std::string& name : *names) {
        Result<TemplateRef> level = content::LoadTemplateFile(folder / name);
        if (!level) return Failure{level.error()};
        levels.push_back(std::move(*level));
    }
    // GameManager's random picks start at index 1, so a list of one level would leave them nothing
    // to choose from.
    if (levels.size() < 2) return Failure{manifest.string() + ": levels: the game needs at least two levels"};
    return levels;
}

Result<std::vector<TemplateRef>> GameScene::LoadContent(const std::filesystem::path& contentFolder) {
    // These three come before any file is read, since templates and levels refer to component
    // types and other registered content by name.
    RegisterGameComponents();
    GameSounds::Register();
    PlayerTemplate::Register();
    const std::filesystem::path templates = contentFolder / "templates";
    Result<std::vector<std::string>> names = ReadManifest(templates / "manifest.json", "templates");
    if (!names) return Failure{names.error()};
    for (const std::string& name : *names) {
        Result<TemplateRef> tmpl = content::LoadTemplateFile(templates / name);
        if (!tmpl) return Failure{tmpl.error()};
        // The registered name is the file name without folder or extension: "props/crate.json"
        // becomes "crate". Two files with the same stem in different folders would therefore share
        // one name.
        Resources::Register(std::filesystem::path(name).stem().string(), *tmpl);
    }
    return LoadLevels(contentFolder / "levels");
}

SceneDefinition GameScene::Definition(std::vector<TemplateRef> levels) {
    // The lambda holds its own copy of the list, so the scene can be built again after the
    // caller's vector is gone.
    return {kName, [levels](World& world) { Build(world, levels); }};
}

namespace {

// Creates a child of `parent` with its rectangle set. The anchor is a fraction of the parent, with
// (0.5, 1) the middle of the top edge, and `position` is the offset from that point.
GameObject& UiObject(World& world, GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchor(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

Text& Label(GameObject& o, const std::string& text, int size, glm::vec4 color) {
    auto& label = o.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = TextAnchor::MiddleCenter;
    return label;
}

// The sprite names the button's icon; the caption sits right of it.
Button& MakeButton(World& world, GameObject& canvas, const char* name, const char* caption, glm::vec2 anchor,
                   glm::vec2 position, glm::vec4 color, const char* sprite) {
    constexpr glm::vec2 kSize{170, 72};
    GameObject& o = UiObject(world, canvas, name, anchor, position, kSize);
    auto& image = o.AddComponent<Image>();
    image.color = color;
    image.sprite = sprite;
    auto& button = o.AddComponent<Button>();
    // The caption is 170 - 48 = 122 wide and moved 24 right of the button's centre. With a centred
    // pivot it runs from -37 to 85, which ends at the button's right edge and leaves 48 on the
    // left for the icon.
    GameObject& caption_ = UiObject(world, o, "Text", {0.5f, 0.5f}, {24, 0}, {kSize.x - 48, kSize.y});
    Label(caption_, caption, 26, {1, 1, 1, 1});
    return button;
}

}  // namespace

void GameScene::Build(World& world, const std::vector<TemplateRef>& levels) {
    GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.AddComponent<CameraBrain>();  // the player's virtual camera places it

    GameObject& sounds = world.CreateObject("SoundManager");
    auto& soundSource = sounds.AddComponent<AudioSource>();
    // The source is there for SoundManager to play cues through, so it must stay silent when the
    // scene starts.
    soundSource.playOnAwake = false;
    auto& soundManager = sounds.AddComponent<SoundManager>();
    // Clip registers the sound set itself if the name is not found, so Build does not depend on
    // LoadContent having run first.
    soundManager.failSound = GameSounds::Clip("failure");
    soundManager.eatingSound = GameSounds::Clip("eating");

    world.CreateObject("PluginCallbackManager").AddComponent<adkit::PluginCallbackManager>();

    // Every touch of the run is recorded, across levels and scene loads, and written at quit.
    if (!world.FindObjectOfType<InputRecorder>()) {
        GameObject& recorder = world.CreateObject("InputRecorder");
        world.DontDestroyOnLoad(&recorder);
        auto& touches = recorder.AddComponent<PlayerInput>();
        touches.AddTouchActions();
        recorder.AddComponent<InputRecorder>().BindTo(touches);
    }

    // Level progression reaches game analytics through this manager; it is kept across loads and
    // a later copy removes itself, so a start-up scene that already placed one wins.
    if (!adkit::ProgressionAnalyticsManager::instance)
        world.CreateObject("ProgressionAnalyticsManager")
            .AddComponent<adkit::ProgressionAnalyticsManager>()
            .shouldDoInitilization = true;

    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& levelText = UiObject(world, canvas, "LevelText", {0.5f, 1.0f}, {0, -70}, {400, 60});
    // The text is a placeholder: StartLevel overwrites it with the stored level number.
    Text& levelLabel = Label(levelText, "LEVEL : 1", 36, {1, 1, 1, 1});
    // The skip costs a rewarded video: its button says so with a camera.
    Button& skip = MakeButton(world, canvas, "skipBtn", "SKIP", {1.0f, 1.0f}, {-105, -190}, {1.0f, 0.62f, 0.12f, 1.0f},
                              "ButtonVideo");
    // Mirrors the skip button on the other side. Its centre is 105 from the left edge and half its
    // width is 85, so a margin of 20 remains.
    Button& reset = MakeButton(world, canvas, "resetBtn", "RETRY", {0.0f, 1.0f}, {105, -190},
                               {0.22f, 0.56f, 0.98f, 1.0f}, "ButtonRetry");
    // The panels wait hidden for their event; the first frame drawn must not show them.
    GameObject& congratulations = UiObject(world, canvas, "CongratulationsText", {0.5f, 0.62f}, {0, 0}, {500, 80});
    Label(congratulations, "<b>LEVEL COMPLETE!</b>", 48, {1.0f, 0.85f, 0.2f, 1.0f});
    congratulations.SetActive(false);
    GameObject& lost = UiObject(world, canvas, "LostText", {0.5f, 0.62f}, {0, 0}, {500, 80});
    Label(lost, "<b>OOPS! TRY AGAIN</b>", 48, {1.0f, 0.35f, 0.3f, 1.0f});
    lost.SetActive(false);

    GameObject& flow = world.CreateObject("GameManager");
    auto& gm = flow.AddComponent<GameManager>();
    // GameManager's Start goes straight into StartLevel, which reads the levels, the player
    // template, the spawn position and the UI references, so all of them have to be set here
    // before Start runs.
    gm.levels = levels;
    gm.playerPrefab = PlayerTemplate::Player();
    gm.spawnPosition = {0.0f, 0.65f, 0.0f};  // standing on the ground, the chain lying behind
    gm.currentLevelNoText = &levelLabel;
    gm.skipBtn = &skip;
    gm.resetBtn = &reset;
    gm.congratulationsText = &congratulations;
    gm.lostText = &lost;
    gm.soundManager = &soundManager;
    // The listeners hold a Ref instead of a plain pointer, so a click after the manager is
    // destroyed does nothing.
    Ref<GameManager> flowRef(&gm);
    skip.onClick.AddListener([flowRef] {
        if (flowRef) flowRef->OnClickSkipLevel();
    });
    reset.onClick.AddListener([flowRef] {
        // A retry by button restarts at once and leaves the counters as they are; no LevelLost
        // event is sent, as that belongs to LostLevel.
        if (flowRef) flowRef->RestartLevel();
    });
}

}  // namespace game
