// Save folders as a handheld that writes global.opt only at its close leaves them after a stop:
// global.opt stands behind the store by any steps since the last close (a new game, a first gauntlet,
// a stop inside the close). Each is laid from the files' layouts, with boards the scripted player
// played (tests/data/saves), and kept in tests/data/stopped_folders/<name>/; KELO_WRITE_STOPPED_FOLDERS=1
// lays them again. Each starts twice in silence, its files as they were, and its Continue goes on
// where its saves lead: a board played at its own stage (its level taken, said once, copies of both
// files kept), a door's, temple's or end screen shown and gone on from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/fixed.h"
#include "game/app/profile_store.h"
#include "game/play/gameplay_screen.h"
#include "game/screens/end_screen.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/temple_complete_screen.h"
#include "laid_profile.h"
#include "played_saves.h"
#include "saves_bytes.h"
#include "scripted_game.h"
#include "stage_play.h"
#include "support/host_file.h"

namespace {

namespace fs = std::filesystem;
using stage_play::BoardInFront;

const char* const kFiles[] = {"global.opt", "saveresume.dat"};

struct Folder {
    const char* name;
    // The profile in global.opt (ITZEL, id 0), or null for none at all.
    std::function<void(ProfileStore&)> profile;
    // The records, taken from what the scripted player's play saved.
    std::function<std::vector<LaidRecord>()> records;
    int mode;  // whose Continue goes on
    // What Continue brought and said, on the folder as it was laid.
    std::function<void(ScriptedGame&, const std::string& said, const std::string& path)> goesOn;
};

// The played store's record under the key, with the name the game gave it.
LaidRecord PlayedRecord(Played played, int32_t key, int32_t asKey)
{
    std::vector<Record> records;
    EXPECT_TRUE(ReadStore(PlayedSaves(played).store, &records));
    for (const Record& record : records)
        if (record.key == key)
            return {asKey, record.name, std::vector<uint8_t>(record.data.begin(), record.data.end())};
    ADD_FAILURE() << PlayedName(played) << " holds no record under key " << key;
    return {};
}

void Profile(ProfileStore& store, int32_t stage)
{
    store.defaultNamesFilled = true;
    store.skipHelp = true;
    PlayerRecord& player = *store.CurrentPlayer();
    player.id = 0;
    player.progress[0].stage = stage;
    player.highestStage = static_cast<int8_t>(std::clamp(stage, 1, 127));
}

template <typename Screen>
bool AtRest(ScriptedGame& game, int slot)
{
    Screen* screen = game.Screen<Screen>(slot);
    return screen && game.CurrentScreen() == screen && !screen->IsScreenFading();
}

bool BoardAtRest(ScriptedGame& game)
{
    GameplayScreen* board = BoardInFront(game);
    return board && !board->IsScreenFading();
}

// A board played at its own level: the profile takes it, says so once, and both files as they were
// are kept.
auto PlaysTheBoardAt(int32_t level, const char* says)
{
    return [=](ScriptedGame& game, const std::string& said, const std::string& path) {
        ASSERT_TRUE(game.WaitUntil([&] { return BoardAtRest(game); }, 900)) << said;
        const int mode = game.Player()->mode;
        EXPECT_EQ(game.Player()->progress[mode].stage, level);
        if (mode == 1) {
            EXPECT_EQ(game.Player()->progress[1].gauntletMap, 13) << "the board's own map";
        }
        EXPECT_NE(said.find(says), std::string::npos) << said;
        EXPECT_NE(said.find("are kept in the folder"), std::string::npos) << said;
        for (const char* file : kFiles) {
            if (fs::exists(path + "/" + file + std::string(".laid"))) {
                EXPECT_TRUE(ReadHostFile(path + "/" + file + ".bad") == ReadHostFile(path + "/" + file + ".laid"))
                    << file << " kept as it was";
            }
        }
    };
}

std::vector<Folder> Folders()
{
    const auto board = [](Played played, int32_t key) { return [=] { return std::vector<LaidRecord>{PlayedRecord(played, key, key)}; }; };
    const auto screen = [](int32_t asKey) { return [=] { return std::vector<LaidRecord>{PlayedRecord(Played::kTempleAndDoorScreens, asKey == 0 ? 0 : 2, 0)}; }; };
    return {
        {"new_adventure_since_the_close", [](ProfileStore& s) { Profile(s, 30); }, board(Played::kDeepInATemple, 0), 0,
         PlaysTheBoardAt(7, "stands behind the profile in global.opt")},
        {"new_adventure_after_a_won_one",
         [](ProfileStore& s) {
             Profile(s, kAdventureWonStage);
             s.CurrentPlayer()->adventureFinished = 1;
         },
         board(Played::kDeepInATemple, 0), 0, PlaysTheBoardAt(7, "stands behind the profile in global.opt")},
        {"new_gauntlet_since_the_close",
         [](ProfileStore& s) {
             Profile(s, 3);
             s.CurrentPlayer()->progress[1].stage = 10;
             s.CurrentPlayer()->progress[1].gauntletMap = 13;
         },
         board(Played::kFirstStageAndGauntlet, 1), 1, PlaysTheBoardAt(1, "saved gauntlet stands at level 1")},
        // Its board on map 13, the profile's map word still the new player's 0: told by its tracks.
        {"first_gauntlet_since_the_close", [](ProfileStore& s) { Profile(s, 3); }, board(Played::kFirstStageAndGauntlet, 1),
         1, PlaysTheBoardAt(1, "saved gauntlet stands at level 1 on ")},
        {"stopped_in_the_close_after_a_door", [](ProfileStore& s) { Profile(s, 8); }, screen(0), 0,
         [](ScriptedGame& game, const std::string& said, const std::string&) {
             ASSERT_TRUE(game.WaitUntil([&] { return AtRest<StageCompleteScreen>(game, kSlotStageComplete); }, 900));
             EXPECT_TRUE(game.Shot("door_screen_shown"));
             EXPECT_EQ(said, "");
             // On from it: the next stage of the door the profile stands in.
             ASSERT_TRUE(game.WaitUntil([&] { game.Tap(game.Width() / 2, game.Height() / 2); return BoardAtRest(game); }, 900));
             EXPECT_EQ(game.Player()->progress[0].stage, 8);
         }},
        {"stopped_in_the_close_after_a_temple", [](ProfileStore& s) { Profile(s, 14); }, screen(2), 0,
         [](ScriptedGame& game, const std::string& said, const std::string&) {
             ASSERT_TRUE(game.WaitUntil([&] { return AtRest<TempleCompleteScreen>(game, kSlotTempleComplete); }, 900));
             game.Wait(60);
             EXPECT_TRUE(game.Shot("temple_screen_shown"));
             EXPECT_EQ(said, "");
             ASSERT_TRUE(game.WaitUntil([&] { game.Tap(game.Width() / 2, game.Height() / 2); return stage_play::MapAtRest(game); }, 900));
         }},
        {"stopped_in_the_close_after_the_end", [](ProfileStore& s) { Profile(s, kAdventureStageCount); },
         [] { return std::vector<LaidRecord>{{0, "Adventure Save", ScreenRecord(kScreenIdEnd, {0})}}; }, 0,
         [](ScriptedGame& game, const std::string& said, const std::string&) {
             ASSERT_TRUE(game.WaitUntil([&] { return AtRest<EndScreen>(game, kSlotEnd); }, 900));
             EXPECT_TRUE(game.Shot("end_screen_shown"));
             EXPECT_EQ(said, "");
             // The ending shows once: its OK takes its record, and the adventure goes on from its map.
             ASSERT_TRUE(game.TapWidget("btn_end_ok"));
             ASSERT_TRUE(game.WaitUntil([&] { return game.MenuAtRest(); }, 600));
             EXPECT_FALSE(game.App()->HasResumeSave(0));
             ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
             EXPECT_TRUE(stage_play::MapAtRest(game));
         }},
        {"closed_on_the_gauntlet_map_from_the_adventure", [](ProfileStore& s) { Profile(s, 9); },
         [] { return std::vector<LaidRecord>{{0, "Adventure Save", ScreenRecord(kScreenIdGauntletMap, {})}}; }, 0,
         [](ScriptedGame& game, const std::string& said, const std::string& path) {
             // The record holds nothing to go on from: the profile's stage begins, the record gone
             // without a copy.
             ASSERT_TRUE(game.WaitUntil([&] { return BoardAtRest(game); }, 900));
             EXPECT_EQ(said, "");
             EXPECT_EQ(game.Player()->progress[0].stage, 9);
             EXPECT_FALSE(fs::exists(path + "/saveresume.dat.bad"));
         }},
        {"first_run_stopped_before_its_close", nullptr,
         [] {
             return std::vector<LaidRecord>{PlayedRecord(Played::kFirstStageAndGauntlet, 0, 0),
                                            PlayedRecord(Played::kFirstStageAndGauntlet, 1, 1)};
         },
         0,
         [](ScriptedGame& game, const std::string& said, const std::string&) {
             ASSERT_TRUE(game.WaitUntil([&] { return BoardAtRest(game); }, 900)) << said;
             EXPECT_EQ(game.Player()->id, 0);
             EXPECT_EQ(game.Player()->progress[0].stage, 1);
         }},
    };
}

std::string FolderPath(const Folder& folder)
{
    return std::string(KELO_TEST_DATA) + "/stopped_folders/" + folder.name;
}

// The folder as kept, laid again from the layouts where asked.
std::vector<std::string> KeptFiles(const Folder& folder)
{
    const std::string kept = FolderPath(folder);
    const char* write = std::getenv("KELO_WRITE_STOPPED_FOLDERS");
    if (write && std::strcmp(write, "1") == 0) {
        fs::remove_all(kept);
        fs::create_directories(kept);
        if (folder.profile) {
            EXPECT_TRUE(LayFile(kept, kFiles[0], ProfileBytes("ITZEL", folder.profile)));
        }
        EXPECT_TRUE(LayFile(kept, kFiles[1], ResumeStoreBytes(folder.records())));
    }
    std::vector<std::string> files;
    for (const char* file : kFiles) {
        const std::vector<uint8_t> bytes = ReadHostFile(kept + "/" + file);
        files.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_FALSE(files[1].empty()) << kept << " is missing: KELO_WRITE_STOPPED_FOLDERS=1 lays it";
    return files;
}

}  // namespace

TEST(StoppedFolders, EachStartsTwiceInSilenceAndGoesOnWhereItsSavesLead)
{
    const FlowSize size = SweepSize();
    for (const Folder& laid : Folders()) {
        SCOPED_TRACE(laid.name);
        const std::vector<std::string> kept = KeptFiles(laid);
        FlowFolder folder;
        for (int file : {0, 1})
            if (!kept[file].empty()) {
                ASSERT_TRUE(folder.Write(kFiles[file], kept[file]));
                ASSERT_TRUE(folder.Write(std::string(kFiles[file]) + ".laid", kept[file]));
            }
        for (int start = 0; start < 2; ++start) {
            ScriptedGame game(size.width, size.height, folder.Path());
            game.KeepNoRecords();
            ASSERT_TRUE(game.Start());
            ASSERT_TRUE(game.ReachMenu("NOBODY"));
            EXPECT_EQ(game.Quit(), 0);
            EXPECT_EQ(game.AnswerMessageBoxesText(), "") << "start " << start + 1;
            EXPECT_TRUE(folder.Read(kFiles[1]) == kept[1]) << "saveresume.dat changed by start " << start + 1;
            if (!kept[0].empty()) {
                EXPECT_TRUE(folder.Read(kFiles[0]) == kept[0]) << "global.opt changed by start " << start + 1;
            }
        }
        ScriptedGame game(size.width, size.height, folder.Path());
        game.KeepNoRecords();
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        ASSERT_TRUE(game.TapWidget(laid.mode == 0 ? "btn_sm_adventure" : "btn_sm_gauntlet"));
        ASSERT_TRUE(game.TapWidget(laid.mode == 0 ? "btn_continue_adventure" : "btn_continue_gauntlet"));
        game.Wait(30);
        laid.goesOn(game, game.AnswerMessageBoxesText(), folder.Path());
        game.Wait(12);
        EXPECT_TRUE(game.Shot(laid.name));
        EXPECT_EQ(game.Quit(), 0);
    }
}

namespace {

// ITZEL closed the game on the last temple's screen: the adventure won at stage 77, its score (with
// the lives' bonus) not yet in the table, which its statistics' OK enters.
constexpr int32_t kWonScore = 450000;

std::string WonFolderOptions(int32_t stage)
{
    const std::vector<uint8_t> bytes = ProfileBytes("ITZEL", [&](ProfileStore& store) {
        AtFinalStage(store);
        Profile(store, stage);
        store.CurrentPlayer()->adventureFinished = 1;
        store.CurrentPlayer()->highestStage = kAdventureWonStage;
        store.CurrentPlayer()->progress[0].score = kWonScore;
    });
    return std::string(bytes.begin(), bytes.end());
}

std::string WonFolderStore(int width, int height)
{
    const std::vector<uint8_t> bytes = ResumeStoreBytes({{0, "Adventure Save",
                                                          ScreenRecord(kScreenIdTempleComplete,
                                                                       {Fixed::FromInt(width / 2).raw,
                                                                        Fixed::FromInt(height / 2).raw, 0})}});
    return std::string(bytes.begin(), bytes.end());
}

bool ScoreInTable(ScriptedGame& game)
{
    const ScoreEntry* table = game.Profiles()->AdventureScores();
    for (int i = 0; i < kHighScoreEntries; ++i)
        if (table[i].score == kWonScore)
            return true;
    return false;
}

}  // namespace

// Whatever of the record the game can tell is lost (a byte of its key, of the player's id, of the
// store's table, of the temple's record), or the stage's byte gone from 77 to 0 beside it: Adventure
// asks before anything else, and Continue goes on to the won statistics, whose OK enters the score.
TEST(StoppedFolders, AWonGameKeepsItsWinWhateverLosesItsRecord)
{
    const FlowSize size = SweepSize();
    const std::string options = WonFolderOptions(kAdventureWonStage);
    const std::string store = WonFolderStore(size.width, size.height);
    // The player's id ends the first slot; the store's one record: its size and offset, its key at 12,
    // its screen's id at 34.
    constexpr size_t kIdAt = 207 + 214, kOffsetAt = 8, kKeyAt = 12, kScreenAt = 34;
    auto changed = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* what;
        std::string options, store;
    } cases[] = {
        {"a byte of its key", options, changed(store, kKeyAt, 2)},
        {"a byte of the player's id", changed(options, kIdAt, 3), store},
        {"a byte of the store's table", options, changed(store, kOffsetAt, 9)},
        {"a byte of the temple's record", options, changed(store, kScreenAt, 9)},
        {"the stage's byte, 77 to 0", WonFolderOptions(0), store},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFolder folder;
        ASSERT_TRUE(folder.Write(kFiles[0], c.options) && folder.Write(kFiles[1], c.store));
        ScriptedGame game(size.width, size.height, folder.Path());
        game.KeepNoRecords();
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        game.AnswerMessageBoxesText();
        ASSERT_TRUE(game.TapWidget("btn_sm_adventure"));
        ASSERT_TRUE(game.WaitUntil([&] { return game.CanTap("btn_continue_adventure"); }, 300))
            << "a new adventure began without the question";
        ASSERT_TRUE(game.TapWidget("btn_continue_adventure"));
        ASSERT_TRUE(game.WaitUntil(
            [&] {
                if (AtRest<TempleCompleteScreen>(game, kSlotTempleComplete) && !game.Find("dlg_won_stats"))
                    game.Tap(game.Width() / 2, game.Height() / 2);
                return game.CanTap("btn_won_stats_ok");
            },
            1200))
            << game.AnswerMessageBoxesText();
        ASSERT_TRUE(game.TapWidget("btn_won_stats_ok"));
        ASSERT_TRUE(game.WaitUntil([&] { return AtRest<EndScreen>(game, kSlotEnd); }, 600));
        EXPECT_TRUE(ScoreInTable(game));
        EXPECT_EQ(game.Player()->progress[0].score, kWonScore);
        game.AnswerMessageBoxesText();
        EXPECT_EQ(game.Quit(), 0);
    }
}
