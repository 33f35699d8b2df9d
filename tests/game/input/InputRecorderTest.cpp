/*
 * Checks the path of touch input from the recorder to a file on disk and back again through the
 * replay. The first tests call the recorder's static functions directly, for its text forms and
 * for choosing and writing a file in a temporary folder. The RecorderTest fixture then runs a
 * recorder in a small world whose data folder is that temporary folder, feeds touches between
 * frames and reads the JSON file after Quit, when it has been written. One test feeds a finished
 * recording into a second world and compares the two record lists, another gives the replay
 * malformed files, and the last follows the events EnemyAI sends frame by frame.
 */
#include "WorldFixture.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "game/input/EnemyAI.h"
#include "game/input/InputRecorder.h"
#include "game/input/InputReplay.h"
#include "TempDir.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using game::InputRecorder;

// A file that can't be opened gives an empty string rather than an exception, so a missing file
// shows up as a failed comparison in the calling test.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory iteration has no defined order, so the names are sorted to let a test compare them
// with a fixed list.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(InputRecordTexts, PositionsWithTwoDecimalsAndPressesInShortestForm) {
    EXPECT_EQ(InputRecorder::PositionText({512.0f, 300.25f}), "(512.00, 300.25)");
    // -3.125 is exact in binary and lies halfway between two results; the tie goes to the even
    // digit, hence -3.12 and not -3.13. 0.004 is below half a hundredth and becomes 0.00.
    EXPECT_EQ(InputRecorder::PositionText({-3.125f, 0.004f}), "(-3.12, 0.00)");
    EXPECT_EQ(InputRecorder::PressText(1.0f), "1");
    EXPECT_EQ(InputRecorder::PressText(0.0f), "0");
    EXPECT_EQ(InputRecorder::PressText(0.5f), "0.5");
}

class InputRecordFiles : public ::testing::Test {
protected:
    engine::test::TempDir dir;
};

TEST_F(InputRecordFiles, TheFirstFreeNameFollowsTheEarlierRecords) {
    EXPECT_EQ(InputRecorder::ChooseFilePath(dir.path()).filename(), "inputRecords.json");
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so it is
    // complete on disk before the next call looks at the folder.
    std::ofstream(dir.path() / "inputRecords.json") << "{}";
    std::ofstream(dir.path() / "inputRecords_1.json") << "{}";
    EXPECT_EQ(InputRecorder::ChooseFilePath(dir.path()).filename(), "inputRecords_2.json");
}

TEST_F(InputRecordFiles, AWriteNeverReplacesARecordAndLeavesNoTemporaryFile) {
    // The name was free when chosen; another run took it before this one wrote.
    const fs::path chosen = dir.path() / "inputRecords.json";
    std::ofstream(chosen) << "earlier";
    fs::path written;
    std::string error;
    // The third argument returns the name really used, which can differ from the one asked for;
    // the checks below go by it.
    ASSERT_TRUE(InputRecorder::WriteNewFile(chosen, "{\"inputs\": []}", written, error)) << error;
    EXPECT_EQ(written.filename(), "inputRecords_1.json");
    EXPECT_EQ(ReadFile(chosen), "earlier");
    EXPECT_EQ(ReadFile(written), "{\"inputs\": []}");
    // The listing shows the whole folder, so a leftover temporary file under whatever name would
    // fail here.
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"inputRecords.json", "inputRecords_1.json"}));
}

TEST_F(InputRecordFiles, ALinkPlantedWhereATemporaryFileCouldBeIsLeftAlone) {
    // Names a writer might pick for its temporary file, each a link to a file that must not change.
    const fs::path victim = dir.path() / "victim.txt";
    std::ofstream(victim) << "precious";
    const fs::path chosen = dir.path() / "inputRecords.json";
    // The process id is included because it can be predicted from outside. Had the writer opened
    // one of these names and followed the link, the text in victim.txt would have been replaced.
    for (const std::string& name :
         std::vector<std::string>{".inputRecords.json.tmp", ".inputRecords.json." + std::to_string(::getpid()) + ".tmp",
                                  "inputRecords.json.tmp"})
        fs::create_symlink(victim, dir.path() / name);
    fs::path written;
    std::string error;
    ASSERT_TRUE(InputRecorder::WriteNewFile(chosen, "{\"inputs\": []}", written, error)) << error;
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_EQ(written, chosen);
    // is_symlink looks at the entry itself, while the status call below would follow a link, so
    // this has to be checked separately.
    EXPECT_FALSE(fs::is_symlink(written));
    EXPECT_EQ(ReadFile(written), "{\"inputs\": []}");
    // The mask drops special bits such as set-user-id and leaves the nine permission bits, which
    // must be exactly 0644: the owner may write, everyone may read.
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(InputRecordFiles, AnUnwritableFolderIsReportedNotHidden) {
    fs::path written;
    std::string error;
    // The parent folder doesn't exist and WriteNewFile is expected not to create it; the message
    // has to contain the path so that the reader knows which folder failed.
    EXPECT_FALSE(InputRecorder::WriteNewFile(dir.path() / "missing" / "inputRecords.json", "{}", written, error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

// A run of the game in miniature: a recorder on its own touch actions, as the game scene has it.
class RecorderTest : public testing_support::WorldFixture {
protected:
    // Can run twice in one test. The old data folder is saved on the first call only, since by the
    // second call the current folder is already this test's own and TearDown would restore the
    // wrong one. The earlier listener is removed before a new one is added, or each error would be
    // counted twice.
    void SetUp() override {
        WorldFixture::SetUp();
        if (!errorListener) previousFolder = engine::DataFolder::Get();
        engine::DataFolder::Set(dir.path());
        if (errorListener) engine::Log::RemoveListener(errorListener);  // a test may set up afresh
        errorListener = engine::Log::AddListener([this](std::string_view text, std::string_view, engine::LogKind kind) {
            if (kind == engine::LogKind::Error) errors.emplace_back(text);
        });
    }
    // The listener captures this fixture, so it must go before the fixture is destroyed. The data
    // folder is process-wide and is put back while the temporary one still exists.
    void TearDown() override {
        engine::Log::RemoveListener(errorListener);
        engine::DataFolder::Set(previousFolder);
        WorldFixture::TearDown();
    }
    // Puts the touch actions on the input component before binding the recorder to it, then runs
    // one frame. That frame counts towards the times and frame numbers in the tests.
    InputRecorder& Recorder() {
        InputRecorder* r = nullptr;
        world->Build([&] {
            engine::GameObject& o = Object("InputRecorder");
            auto& touches = o.AddComponent<engine::PlayerInput>();
            touches.AddTouchActions();
            r = &o.AddComponent<InputRecorder>();
            r->BindTo(touches);
        });
        Frames(1);
        return *r;
    }
    engine::InputSystem& Input() { return world->System<engine::InputSystem>(); }
    // A parse error is a non-fatal failure, and an empty document is returned so that the caller
    // can carry on.
    engine::Json Written(const InputRecorder& r) {
        auto doc = engine::ParseJson(ReadFile(r.path()));
        EXPECT_TRUE(doc) << doc.error();
        return doc ? *doc : engine::Json{};
    }

    engine::test::TempDir dir;
    std::vector<std::string> errors;
    // Zero stands for no listener registered yet; SetUp uses it to tell a first call from a
    // repeated one.
    int errorListener = 0;
    fs::path previousFolder;
};

TEST_F(RecorderTest, ARunWithoutTouchesWritesAnEmptyRecordAtQuit) {
    InputRecorder& r = Recorder();
    world->Quit();
    // The test never creates the InputRecords folder, so the recorder has to make it below the
    // data folder.
    EXPECT_EQ(fs::path(r.path()), dir.path() / "InputRecords" / "inputRecords.json");
    EXPECT_EQ(Written(r), engine::Json::parse(R"({"inputs": []})"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecorderTest, EventsOfOneFrameKeepTheirOrderAndShareTheirTime) {
    InputRecorder& r = Recorder();
    Frames(10);
    Input().FeedTouch(engine::TouchPhase::Press, 512.0f, 300.25f);
    Frames(1);
    // Taken right after the frame that handled the press, and narrowed to float to match the value
    // read back from the file.
    const float pressTime = static_cast<float>(world->time());
    Input().FeedTouch(engine::TouchPhase::Move, 520.0f, 310.0f);
    Input().FeedTouch(engine::TouchPhase::Release, 520.0f, 310.0f);
    Frames(1);
    world->Quit();
    const engine::Json inputs = Written(r)["inputs"];
    ASSERT_GE(inputs.size(), 4u);
    EXPECT_EQ(inputs[0]["key"], "TouchPress");
    EXPECT_EQ(inputs[0]["value"], "1");
    EXPECT_FLOAT_EQ(inputs[0]["time"].get<float>(), pressTime);
    bool sawStart = false, sawRelease = false;
    for (const auto& e : inputs) {
        EXPECT_EQ(
            std::vector<std::string>({e.begin().key(), std::next(e.begin()).key(), std::next(e.begin(), 2).key()}),
            (std::vector<std::string>{"key", "time", "value"}));
        // TouchPositionFirst carries the place where the finger went down, so it must show the
        // press position and not the later move to 520, 310.
        sawStart = sawStart || (e["key"] == "TouchPositionFirst" && e["value"] == "(512.00, 300.25)");
        if (e["key"] == "TouchPress" && e["value"] == "0") {
            sawRelease = true;
            EXPECT_GT(e["time"].get<float>(), pressTime);
        }
    }
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawRelease);
    // The move and the release came in the same frame: one time for both, in arrival order.
    std::vector<std::string> lastFrame;
    // Whatever is later than the press frame belongs to the second frame, and the loop keeps the
    // file's order. The move was fed before the release, so its position has to come first.
    for (const auto& e : inputs)
        if (e["time"].get<float>() > pressTime)
            lastFrame.push_back(e["key"].get<std::string>() + " " + e["value"].get<std::string>());
    ASSERT_GE(lastFrame.size(), 2u);
    EXPECT_EQ(lastFrame.front(), "TouchPosition (520.00, 310.00)");
}

TEST_F(RecorderTest, ASecondRunWritesBesideTheFirst) {
    fs::create_directories(dir.path() / "InputRecords");
    std::ofstream(dir.path() / "InputRecords" / "inputRecords.json") << "{\"inputs\": []}";
    InputRecorder& r = Recorder();
    world->Quit();
    EXPECT_EQ(fs::path(r.path()).filename(), "inputRecords_1.json");
    EXPECT_EQ(ReadFile(dir.path() / "InputRecords" / "inputRecords.json"), "{\"inputs\": []}");
}

TEST_F(RecorderTest, AFolderThatCannotBeMadeIsOneErrorAndPlayGoesOn) {
    // A plain file with the folder's name makes creating the folder fail.
    std::ofstream(dir.path() / "InputRecords") << "a file where the folder should be";
    InputRecorder& r = Recorder();
    Input().FeedTouch(engine::TouchPhase::Press, 1.0f, 2.0f);
    Frames(3);
    world->Quit();
    // Recording in memory goes on without a file, and the failure is logged once, not per frame or
    // again at Quit.
    EXPECT_FALSE(r.records().empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RecorderTest, AReplayFeedsTheRecordedTouchesBackAtTheirTimes) {
    InputRecorder& r = Recorder();
    Frames(5);
    Input().FeedTouch(engine::TouchPhase::Press, 100.0f, 200.0f);
    Frames(7);
    Input().FeedTouch(engine::TouchPhase::Move, 150.0f, 260.0f);
    Frames(4);
    Input().FeedTouch(engine::TouchPhase::Release, 150.0f, 260.0f);
    Frames(3);
    // A copy, so the comparison doesn't depend on the first recorder after SetUp is called again.
    const auto original = r.records();

    game::InputReplay replay;
    const engine::Status replayed = replay.FromRecords({original});
    ASSERT_TRUE(replayed) << replayed.error();
    // One touch can leave several records, such as TouchPress and TouchPositionFirst for a press;
    // the replay has to join them into one press, one move and one release.
    ASSERT_EQ(replay.touches().size(), 3u);
    EXPECT_EQ(replay.touches()[0].phase, engine::TouchPhase::Press);
    EXPECT_EQ(replay.touches()[0].position, glm::vec2(100.0f, 200.0f));
    EXPECT_EQ(replay.touches()[2].phase, engine::TouchPhase::Release);

    // A second run, fed by the replay, records the same events at the same times.
    SetUp();
    InputRecorder& again = Recorder();
    // The calls above ran 1 + 5 + 7 + 4 + 3 = 20 frames, so the loop goes on to frame 20 even if
    // the replay is done sooner. Touches are fed before the step, as in the first run.
    while (!replay.done() || world->frameCount() < 20) {
        replay.FeedNextFrame(*world, 1.0f / 60.0f);
        world->Step(1.0f / 60.0f);
    }
    ASSERT_EQ(again.records().size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(again.records()[i].key, original[i].key);
        EXPECT_EQ(again.records()[i].value, original[i].value);
        // The tolerance is far below one frame of about 0.0167 s, so an event that slips by a
        // single frame fails.
        EXPECT_NEAR(again.records()[i].time, original[i].time, 1e-4f);
    }
}

TEST(InputReplayFile, ARecordThatIsNotOneIsRefusedWithWhere) {
    struct Case {
        const char* text;
        const char* where;
    };
    // In order: a press that isn't a number, an unknown key, a position with nan, a missing list
    // and a doubled key. The position case needs the delimiter j because its text contains a
    // parenthesis followed by a quote, which would end a plain raw string.
    for (Case k :
         {Case{R"({"inputs": [{"key": "TouchPress", "time": 1, "value": "x"}]})", "inputs[0].value"},
          Case{R"({"inputs": [{"key": "Swipe", "time": 1, "value": "1"}]})", "inputs[0].key"},
          Case{R"j({"inputs": [{"key": "TouchPosition", "time": 1, "value": "(1, nan)"}]})j", "inputs[0].value"},
          Case{R"({"records": []})", ": inputs"},
          Case{R"({"inputs": [], "inputs": []})", "the key \"inputs\" appears twice"}}) {
        SCOPED_TRACE(k.text);
        engine::test::TempDir dir;
        std::ofstream(dir.path() / "r.json") << k.text;
        game::InputReplay replay;
        const engine::Status loaded = replay.Load(dir.path() / "r.json");
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().find(k.where), std::string::npos) << loaded.error();
    }
}

TEST_F(RecorderTest, EnemyAIPressesOnlyInTheFrameTheSpaceBarWentDown) {
    game::EnemyAI* ai = nullptr;
    world->Build([&] { ai = &Object("AI").AddComponent<game::EnemyAI>(); });
    std::vector<std::string> sent;
    ai->startMoving.AddListener([&](bool on) { sent.push_back(on ? "press" : "none"); });
    ai->moveDirection.AddListener([&](glm::vec2 v) { sent.push_back(v == glm::vec2(0.0f) ? "drag0" : "drag?"); });
    ai->moveDirectionFirst.AddListener(
        [&](glm::vec2 v) { sent.push_back(v == glm::vec2(0.0f) ? "first0" : "first?"); });
    Frames(1);
    Input().FeedKey("space", true);
    Input().FeedTouch(engine::TouchPhase::Press, 10.0f, 10.0f);  // the finger changes nothing
    Frames(2);
    // Two events per frame over three frames: idle, the frame in which the key went down, then
    // idle again although the key is still held. The press frame sends moveDirectionFirst in place
    // of moveDirection.
    EXPECT_EQ(sent, (std::vector<std::string>{"none", "drag0", "press", "first0", "none", "drag0"}));
}

}  // namespace
