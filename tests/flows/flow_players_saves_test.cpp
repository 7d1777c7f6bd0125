// Saves of several players, and saved screens other than boards, as the start, Continue and the
// players dialog meet them: two records under one player's key are said at the start and let go only
// with a copy; a door's, temple's or end screen's record beside a stage its screen cannot show is held
// as a board is, but for the won adventure's last temple a stop at its OK leaves; a player put in use
// through the players dialog is judged as the start judges one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/strings.h"
#include "flows/menu_steps.h"
#include "game/app/profile_store.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/temple_complete_screen.h"
#include "game/tables/progression.h"
#include "laid_profile.h"
#include "scripted_game.h"
#include "stage_play.h"

namespace {

const FlowSize& Size()
{
    return kFlowSizes.back();
}

bool Says(const std::string& boxes, const std::string& part)
{
    return boxes.find(part) != std::string::npos;
}

// ITZEL, TONAL and YAXKIN, ids 0 to 2, in the adventure at stages 3 to 5; the one of `current` in use.
std::vector<uint8_t> ThreePlayers(int current)
{
    return ProfileBytes("ITZEL", [&](ProfileStore& store) {
        for (const char* name : {"TONAL", "YAXKIN"})
            store.SetPlayerName(store.AddPlayer(), String(name));
        for (int i = 0; i < 3; ++i) {
            store.GetPlayer(i)->id = i;
            store.GetPlayer(i)->progress[0].stage = 3 + i;
        }
        store.SetCurrentIndex(current);
        store.skipHelp = true;
    });
}

LaidRecord Board(int32_t key, int32_t level)
{
    return {key, "Adventure Save", ScreenRecord(kScreenIdGameplay, {level, 0, 0})};
}

// TONAL's board moved by a damaged key onto YAXKIN's: two records under key 4. Said at the start,
// the store untouched; YAXKIN's Continue keeps a copy, takes both out and plays neither.
TEST(PlayersSaves, TwoRecordsUnderOneKeyAreSaidAndGoOnlyWithACopy)
{
    FlowFolder folder;
    const std::vector<uint8_t> store = ResumeStoreBytes({Board(0, 3), Board(4, 4), Board(4, 5)});
    ASSERT_TRUE(LayFile(folder.Path(), "global.opt", ThreePlayers(2)));
    ASSERT_TRUE(LayFile(folder.Path(), "saveresume.dat", store));
    const std::string laid = folder.Read("saveresume.dat");
    ScriptedGame game(Size().width, Size().height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    std::string boxes = game.AnswerMessageBoxesText();
    EXPECT_TRUE(Says(boxes, "YAXKIN's saved adventure could not be matched: saveresume.dat holds 2 saved games under "
                            "that player's name for the adventure, which the game never writes"))
        << boxes;
    EXPECT_TRUE(folder.Read("saveresume.dat") == laid) << "nothing changed at the start";
    ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
    boxes = game.AnswerMessageBoxesText();
    EXPECT_TRUE(Says(boxes, "as saveresume.dat.bad, and the saved games are taken out of it")) << boxes;
    EXPECT_TRUE(folder.Read("saveresume.dat.bad") == laid);
    ASSERT_TRUE(stage_play::WaitForPlay(game));
    EXPECT_EQ(stage_play::AdventureProgress(game)->stage, 5) << "YAXKIN's own stage";
    EXPECT_EQ(stage_play::BoardInFront(game)->levelScore, 0) << "begun afresh, neither board played";
    EXPECT_EQ(game.Quit(), 0);
}

// A door's, temple's or end screen's record beside a stage its screen cannot be shown at is held:
// said at the start, offered, and let go by Continue once a copy is kept. The won adventure's last
// temple beside stage 0, its score in the table, is what a stop at its OK leaves: nothing is said and
// nothing offered.
TEST(PlayersSaves, ASavedScreenItsStageCannotShowIsHeldAsABoardIs)
{
    auto profile = [](int32_t stage, bool won) {
        return ProfileBytes("ITZEL", [=](ProfileStore& store) {
            store.CurrentPlayer()->progress[0].stage = stage;
            store.CurrentPlayer()->adventureFinished = won;
            store.skipHelp = true;
        });
    };
    auto screen = [](int32_t id, int bytes) {
        return LaidRecord{0, "Adventure Save", ScreenRecord(id, std::vector<int32_t>(static_cast<size_t>(bytes / 4)))};
    };
    const struct {
        const char* what;
        std::vector<uint8_t> options;
        LaidRecord record;
        bool held;
    } cases[] = {
        {"a door's screen at the first stage", profile(1, false), screen(kScreenIdStageComplete, StageCompleteScreen::kRecordBytes), true},
        {"the end screen's past the won stage", profile(kAdventureWonStage + 1, true), screen(kScreenIdEnd, 4), true},
        {"the won adventure's last temple at stage 0", profile(0, true), screen(kScreenIdTempleComplete, TempleCompleteScreen::kRecordBytes), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFolder folder;
        ASSERT_TRUE(LayFile(folder.Path(), "global.opt", c.options));
        ASSERT_TRUE(LayFile(folder.Path(), "saveresume.dat", ResumeStoreBytes({c.record})));
        const std::string laid = folder.Read("saveresume.dat");
        ScriptedGame game(Size().width, Size().height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        std::string boxes = game.AnswerMessageBoxesText();
        EXPECT_EQ(Says(boxes, "ITZEL's saved adventure could not be matched"), c.held) << boxes;
        EXPECT_EQ(game.App()->HasResumeSave(0), c.held);
        if (c.held) {
            ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
            boxes = game.AnswerMessageBoxesText();
            EXPECT_TRUE(Says(boxes, "as saveresume.dat.bad, and the saved game is taken out of it")) << boxes;
            EXPECT_TRUE(folder.Read("saveresume.dat.bad") == laid);
        }
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(game.AnswerMessageBoxesText(), "");
    }
}

// ITZEL, in use, and TONAL each hold a door's screen beside the first stage, where it cannot show: the
// start says ITZEL's; TONAL, put in use through the players dialog, is judged then and hears of TONAL's.
TEST(PlayersSaves, APlayerPutInUseIsJudgedAsTheStartJudgesOne)
{
    FlowFolder folder;
    ASSERT_TRUE(LayFile(folder.Path(), "global.opt", ProfileBytes("ITZEL", [](ProfileStore& store) {
        store.SetPlayerName(store.AddPlayer(), String("TONAL"));
        store.GetPlayer(0)->progress[0].stage = 1;
        store.GetPlayer(1)->id = 1;
        store.GetPlayer(1)->progress[0].stage = 1;
    })));
    const std::vector<int32_t> door(StageCompleteScreen::kRecordBytes / 4);
    ASSERT_TRUE(LayFile(folder.Path(), "saveresume.dat",
                        ResumeStoreBytes({{0, "Adventure Save", ScreenRecord(kScreenIdStageComplete, door)},
                                          {2, "Adventure Save", ScreenRecord(kScreenIdStageComplete, door)}})));
    ScriptedGame game(Size().width, Size().height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    std::string boxes = game.AnswerMessageBoxesText();
    EXPECT_TRUE(Says(boxes, "ITZEL's saved adventure could not be matched")) << boxes;
    EXPECT_FALSE(Says(boxes, "TONAL")) << boxes;
    ASSERT_TRUE(OpenBy(game, "btn_change_player", "dlg_players"));
    ASSERT_TRUE(game.TapWidget("btn_user_1"));
    ASSERT_TRUE(CloseBy(game, "btn_players_ok"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.MenuAtRest(); }, 600));
    boxes = game.AnswerMessageBoxesText();
    EXPECT_TRUE(Says(boxes, "TONAL's saved adventure could not be matched")) << boxes;
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
