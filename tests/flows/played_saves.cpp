#include "played_saves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "flows/menu_steps.h"
#include "game/app/profile_store.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/temple_complete_screen.h"
#include "game/tables/progression.h"
#include "stage_play.h"
#include "support/host_file.h"

const std::vector<Played> kPlayedSaves = {Played::kDeepInATemple, Played::kFirstStageAndGauntlet,
                                          Played::kSecondPlayersGauntlet, Played::kThreePlayersBothModes,
                                          Played::kTempleAndDoorScreens};

namespace {

using stage_play::BoardInFront;

constexpr int kDeepStage = 7;  // the second door's second stage, inside the first temple
constexpr int kGauntletLevel = 5;
constexpr int kHighGauntletLevel = 10;  // into the second rank
constexpr int kStageFrames = 30000;
const char* const kFiles[] = {"global.opt", "saveresume.dat"};

// The winner plays the board in front until it has scored and some frames more.
bool ScoreOnBoard(ScriptedGame& game, uint32_t seed, int more)
{
    WinnerBot bot(seed);
    auto scored = [&] { return BoardInFront(game) && BoardInFront(game)->levelScore > 0; };
    if (!stage_play::PlayUntil(game, bot, scored, kStageFrames))
        return false;
    stage_play::PlayUntil(game, bot, [] { return false; }, more);
    GameplayScreen* board = BoardInFront(game);
    return board && !board->levelFinished && !board->lifeLost;
}

bool DoorScreenTyped(ScriptedGame& game)
{
    auto* door = game.Screen<StageCompleteScreen>(kSlotStageComplete);
    return door && game.CurrentScreen() == door && door->GetPhase() == StageCompleteScreen::kFinished;
}

// The winner clears stages 1 to `last` from their boards' coming in, tapping on from each door's
// screen once it is typed out, but from the last stage's where leaveLastDoor asks.
bool ClearStages(ScriptedGame& game, int last, bool leaveLastDoor)
{
    WinnerBot bot(29);
    for (int s = 1; s <= last; ++s) {
        bool quaked = false, lost = false;
        if (!stage_play::WaitForStage(game, s, quaked) || !stage_play::WaitForPlay(game) ||
            !stage_play::PlayToWonStats(game, bot, kStageFrames, lost) || !game.TapWidget("btn_stats_ok"))
            return false;
        if (!Adventure::IsFirstStageOfDoor(s + 1))
            continue;
        if (!game.WaitUntil([&] { return DoorScreenTyped(game); }, 3000))
            return false;
        if (s < last || !leaveLastDoor)
            game.Tap(game.Width() / 2, game.Height() / 2);
    }
    return true;
}

// From a new player's menu the winner clears the stages before `stage` and scores on its board.
bool PlayAdventureTo(ScriptedGame& game, int stage)
{
    bool quaked = false;
    return PlayFirstStage(game) && ClearStages(game, stage - 1, false) &&
           stage_play::WaitForStage(game, stage, quaked) && stage_play::WaitForPlay(game) && ScoreOnBoard(game, 7, 90);
}

// From a new player's menu the winner clears the stages to `last`, the last of a door, and stays
// on the screen that ends it: the door's, or where a temple ends with it, the temple's after it.
bool PlayAdventureThrough(ScriptedGame& game, int last)
{
    if (!PlayFirstStage(game) || !ClearStages(game, last, true))
        return false;
    const int door = Adventure::DoorOfStage(last);
    if (Adventure::TempleOfDoor(door) == Adventure::TempleOfDoor(door + 1))
        return true;
    game.Tap(game.Width() / 2, game.Height() / 2);
    return game.WaitUntil(
        [&] {
            auto* temple = game.Screen<TempleCompleteScreen>(kSlotTempleComplete);
            return temple && game.CurrentScreen() == temple && !temple->IsScreenFading();
        },
        600);
}

// From the menu the gauntlet's map, Play (through the help), and the winner on to `level`.
bool PlayGauntletTo(ScriptedGame& game, int level)
{
    if (!game.TapWidget("btn_sm_gauntlet") || !game.WaitUntil([&] { return game.CanTap("btn_gaunt_play"); }, 600) ||
        !game.TapWidget("btn_gaunt_play") ||
        !game.WaitUntil([&] { return BoardInFront(game) || game.CanTap("btn_help_ok"); }, 600))
        return false;
    if (!BoardInFront(game) && !game.TapWidget("btn_help_ok"))
        return false;
    if (!stage_play::WaitForPlay(game))
        return false;
    WinnerBot bot(21);
    auto reached = [&] { return game.Player()->progress[1].stage >= level; };
    return stage_play::PlayUntil(game, bot, reached, 20 * kStageFrames) && ScoreOnBoard(game, 5, 150);
}

// A board of each mode, each left by the pause menu.
bool PlayBothModes(ScriptedGame& game, int stage, int level)
{
    return PlayAdventureTo(game, stage) && LeaveBoard(game) && PlayGauntletTo(game, level) && LeaveBoard(game);
}

// A player added as a player adds one, through the players dialog's first free row: the one in use
// from then on.
bool AddPlayer(ScriptedGame& game, const char* name)
{
    const int players = game.Profiles()->GetPlayerCount();
    const std::string row = "btn_user_" + std::to_string(players);
    if (!OpenBy(game, "btn_change_player", "dlg_players") || !OpenBy(game, row.c_str(), "dlg_EditPlayer"))
        return false;
    game.Type(name);
    return CloseBy(game, "btnPlayerOK") && game.WaitUntil([&] { return game.MenuAtRest(); }, 600) &&
           game.Profiles()->GetPlayerCount() == players + 1;
}

// The player of the row put in use through the players dialog.
bool ChoosePlayer(ScriptedGame& game, int index)
{
    const std::string row = "btn_user_" + std::to_string(index);
    return OpenBy(game, "btn_change_player", "dlg_players") && game.TapWidget(row.c_str()) &&
           CloseBy(game, "btn_players_ok") && game.WaitUntil([&] { return game.MenuAtRest(); }, 600) &&
           game.Profiles()->GetCurrentIndex() == index;
}

// One run of the program on the folder: to the menu (naming the first player on a first start),
// the play, and the window's close, which saves what is in front; nothing may be said.
bool PlayRun(const FlowFolder& folder, const std::function<bool(ScriptedGame&)>& play)
{
    ScriptedGame game(SweepSize().width, SweepSize().height, folder.Path());
    game.KeepNoRecords();
    bool played = game.Start() && game.ReachMenu("ITZEL") && play(game);
    game.Close();
    played = game.WaitUntil([&] { return !game.Running(); }, 600) && played;
    const std::vector<std::string> said = game.AnswerMessageBoxes();
    for (const std::string& box : said)
        ADD_FAILURE() << "the play was told: " << box;
    return played && said.empty();
}

bool MakeSaves(Played played, const FlowFolder& folder)
{
    switch (played) {
    case Played::kDeepInATemple: return PlayRun(folder, [](ScriptedGame& game) { return PlayAdventureTo(game, kDeepStage); });
    case Played::kFirstStageAndGauntlet:
        return PlayRun(folder, [](ScriptedGame& game) {
            return PlayAdventureTo(game, 1) && LeaveBoard(game) && PlayGauntletTo(game, 1);
        });
    case Played::kSecondPlayersGauntlet:
        return PlayRun(folder, [](ScriptedGame& game) {
            return AddPlayer(game, "TONAL") && PlayGauntletTo(game, kGauntletLevel);
        });
    case Played::kThreePlayersBothModes:
        // The first player back in use, the others' games beside theirs.
        return PlayRun(folder, [](ScriptedGame& game) {
            return PlayBothModes(game, 3, 1) && AddPlayer(game, "TONAL") && PlayBothModes(game, 1, kHighGauntletLevel) &&
                   AddPlayer(game, "YAXUN") && PlayBothModes(game, 2, 2) && AddPlayer(game, "NOHOCH") &&
                   ChoosePlayer(game, 0);
        });
    case Played::kTempleAndDoorScreens:
        // Each closed on the screen after its last stage: the first door's end, then the first temple's.
        return PlayRun(folder,
                       [](ScriptedGame& game) { return PlayAdventureThrough(game, Adventure::DoorFirstStage(2) - 1); }) &&
               PlayRun(folder, [](ScriptedGame& game) {
                   return AddPlayer(game, "TONAL") && PlayAdventureThrough(game, Adventure::DoorFirstStage(4) - 1);
               });
    }
    return false;
}

}  // namespace

std::string PlayedName(Played played)
{
    switch (played) {
    case Played::kDeepInATemple: return "deep_in_a_temple";
    case Played::kFirstStageAndGauntlet: return "first_stage_and_gauntlet";
    case Played::kSecondPlayersGauntlet: return "second_players_gauntlet_at_level_five";
    case Played::kThreePlayersBothModes: return "three_players_with_both_modes";
    case Played::kTempleAndDoorScreens: return "temple_and_door_screens";
    }
    return "";
}

FlowSize SweepSize()
{
    return kFlowSizes.back();
}

bool LeaveBoard(ScriptedGame& game)
{
    game.WaitUntil([&] { return game.CanTap("btn_menu") || DialogAtRest(game, "dlg_ready_go"); }, 300);
    if (DialogAtRest(game, "dlg_ready_go") && !CloseBy(game, "btn_ready_go"))
        return false;
    return game.TapWidget("btn_menu") && game.TapWidget("btn_pause_menu") &&
           game.WaitUntil([&] { return game.MenuAtRest(); }, 600);
}

Saves PlayedSaves(Played played)
{
    const std::string kept = std::string(KELO_TEST_DATA) + "/saves/" + PlayedName(played);
    const char* write = std::getenv("KELO_WRITE_SWEEP_SAVES");
    if (write && std::strcmp(write, "1") == 0) {
        FlowFolder folder(true);
        EXPECT_TRUE(MakeSaves(played, folder)) << PlayedName(played) << " was not played to its saves";
        std::error_code ignored;
        std::filesystem::create_directories(kept, ignored);
        for (const char* file : kFiles) {
            const std::string bytes = folder.Read(file);
            EXPECT_TRUE(!bytes.empty() && WriteHostFile(kept + "/" + file, bytes.data(), bytes.size())) << kept << "/" << file;
        }
    }
    Saves saves;
    for (int file : {0, 1}) {
        const std::vector<uint8_t> bytes = ReadHostFile(kept + "/" + kFiles[file]);
        (file == 0 ? saves.options : saves.store).assign(bytes.begin(), bytes.end());
        EXPECT_FALSE(bytes.empty()) << kept << "/" << kFiles[file] << " is missing: KELO_WRITE_SWEEP_SAVES=1 plays it";
    }
    return saves;
}
