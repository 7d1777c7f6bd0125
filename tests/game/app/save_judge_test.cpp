// The judgement of a saved game alone, over every screen, stage, mode and level, against the table
// below worked out from what each screen needs of the stage and what the game's writes and a stop
// (global.opt written at the close only) can leave beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/app/player_record.h"
#include "game/app/save_judge.h"
#include "game/app/saved_screens.h"
#include "game/tables/progression.h"

namespace {

using S = RecordStanding;

RecordHead Head(int mode, int32_t screen, int32_t level, int32_t size, const char* name)
{
    RecordHead head;
    head.id = 2 * 4 + mode;
    snprintf(head.name, sizeof head.name, "%s", name);
    head.words[0] = screen;
    head.words[1] = level;
    head.wordCount = 2;
    head.size = size;
    return head;
}

int32_t SizeOf(int32_t screen)
{
    switch (screen) {
    case kScreenIdAdventureMap:
    case kScreenIdGauntletMap: return 4;
    case kScreenIdStageComplete: return 52;
    case kScreenIdTempleComplete: return 16;
    case kScreenIdEnd: return 8;
    }
    return 4000;  // a board: only its reading tells its length
}

// The table. An adventure (key of mode 0) at stage s, finished or not, its won score entered or not:
//   board of level L:  L outside 1..76 damaged; L == s fits; L == s - 1 with s in 2..77 left behind
//                      (the won stage's board); any other L played at L
//   adventure map:     fits at any stage
//   gauntlet map:      left behind (a close on the map opened from the adventure)
//   door's screen:     fits at 2..77, held elsewhere
//   temple's screen:   fits at 0..77, but at 0 once won: left behind where its score is entered, else
//                      played at 77
//   end screen:        fits at 0..77, held elsewhere
// A gauntlet (mode 1) at level g on a map of the tables:
//   board of level L:  L < 1 damaged; g < 1 played at L; L >= g fits; L == g - 1 left behind; else
//                      played at L; on a map word of no map, held
//   gauntlet map:      fits; the adventure's screens held
// Any: a screen id no screen writes, or a length not its screen's, damaged; named as the other mode's
// game, held.
Judgement Expected(int mode, int32_t screen, int32_t level, int32_t stage, bool finished, bool entered, bool mapOk)
{
    if (screen != kScreenIdGameplay && screen != kScreenIdAdventureMap && screen != kScreenIdGauntletMap &&
        screen != kScreenIdStageComplete && screen != kScreenIdTempleComplete && screen != kScreenIdEnd)
        return {S::kDamaged, 0};
    if (mode == 1) {
        if (screen == kScreenIdGauntletMap)
            return {S::kFits, 0};
        if (screen != kScreenIdGameplay)
            return {S::kHeld, 0};
        if (level < 1)
            return {S::kDamaged, 0};
        if (!mapOk)
            return {S::kHeld, 0};
        if (stage < 1)
            return {S::kOtherStage, level};
        if (level >= stage)
            return {S::kFits, 0};
        return level == stage - 1 ? Judgement{S::kLeftBehind, 0} : Judgement{S::kOtherStage, level};
    }
    switch (screen) {
    case kScreenIdGameplay:
        if (level < 1 || level > 76)
            return {S::kDamaged, 0};
        if (level == stage)
            return {S::kFits, 0};
        if (level == stage - 1 && stage >= 2 && stage <= 77)
            return {S::kLeftBehind, 0};
        return {S::kOtherStage, level};
    case kScreenIdAdventureMap: return {S::kFits, 0};
    case kScreenIdGauntletMap: return {S::kLeftBehind, 0};
    case kScreenIdStageComplete: return {stage >= 2 && stage <= 77 ? S::kFits : S::kHeld, 0};
    case kScreenIdTempleComplete:
        if (stage == 0 && finished)
            return entered ? Judgement{S::kLeftBehind, 0} : Judgement{S::kOtherStage, 77};
        return {stage >= 0 && stage <= 77 ? S::kFits : S::kHeld, 0};
    default: return {stage >= 0 && stage <= 77 ? S::kFits : S::kHeld, 0};
    }
}

}  // namespace

TEST(SaveJudge, EveryScreenStageModeAndLevelAsTheTableSays)
{
    const int32_t screens[] = {0, kScreenIdGameplay, kScreenIdAdventureMap, kScreenIdGauntletMap, 4,
                               kScreenIdStageComplete, kScreenIdTempleComplete, kScreenIdEnd, 8};
    int checked = 0;
    for (int mode : {0, 1})
        for (int32_t screen : screens)
            for (int32_t stage = -1; stage <= 79; ++stage)
                for (int32_t level : {-1, 0, 1, 2, 5, 6, 30, 75, 76, 77, 78})
                    for (int flags = 0; flags < 8; ++flags) {
                        const bool finished = flags & 1, entered = flags & 2, mapOk = !(flags & 4);
                        PlayerRecord player;
                        player.id = 4;
                        player.progress[mode].stage = stage;
                        player.adventureFinished = finished;
                        player.progress[1].gauntletMap = mapOk ? 13 : MapInfo::kCount;
                        const JudgedPlayer judged{&player, entered};
                        const std::string where = "mode " + std::to_string(mode) + " screen " +
                                                  std::to_string(screen) + " stage " + std::to_string(stage) +
                                                  " level " + std::to_string(level) + " flags " + std::to_string(flags);
                        const Judgement want = Expected(mode, screen, level, stage, finished, entered, mapOk);
                        const Judgement got =
                            JudgeRecord(judged, mode, Head(mode, screen, level, SizeOf(screen), ResumeRecordName(mode)));
                        ASSERT_EQ(got.standing, want.standing) << where;
                        if (want.standing == S::kOtherStage) {
                            ASSERT_EQ(got.stage, want.stage) << where;
                        }
                        // Named as the other mode's game, or cut short, it is never played.
                        ASSERT_EQ(JudgeRecord(judged, mode, Head(mode, screen, level, SizeOf(screen),
                                                                 ResumeRecordName(1 - mode)))
                                      .standing,
                                  S::kHeld)
                            << where;
                        if (screen != kScreenIdGameplay && FindSavedScreen(screen)) {
                            ASSERT_EQ(JudgeRecord(judged, mode, Head(mode, screen, level, SizeOf(screen) + 4,
                                                                     ResumeRecordName(mode)))
                                          .standing,
                                      S::kDamaged)
                                << where;
                        }
                        ++checked;
                    }
    EXPECT_GT(checked, 10000);

    // Across the store: a record keyed to no player, and two under one key, whatever they hold.
    PlayerRecord player;
    player.id = 4;
    player.progress[0].stage = 3;
    const JudgedPlayer players[] = {{&player, false}};
    RecordHead heads[] = {Head(0, kScreenIdGameplay, 3, 400, "Adventure Save"),
                          Head(0, kScreenIdGameplay, 3, 400, "Adventure Save"),
                          Head(1, kScreenIdGauntletMap, 0, 4, "Gauntlet Save")};
    heads[2].id = 5 * 2 + 1;
    const SavesJudged judged = JudgeSaves(players, heads, 3);
    EXPECT_EQ(judged.Of(8), S::kTwoUnderKey);
    EXPECT_EQ(judged.CountUnder(8), 2);
    EXPECT_EQ(judged.Of(11), S::kUnowned);
    EXPECT_FALSE(judged.Offered(11));
}
