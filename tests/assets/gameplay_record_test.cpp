// The board record on shipped levels: where its words lie, that a board read back writes the same
// bytes, that damage anywhere fails the load without touching the player's progress, and how a
// resumed game continues.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/pack_memory_file.h"
#include "engine/ui/script_widget.h"
#include "game/app/game_events.h"
#include "game/play/ball_sprite.h"
#include "game/play/explosion.h"
#include "game/play/curve_file.h"
#include "game/play/frog.h"
#include "game/play/gameplay_rules_end.h"
#include "gameplay_rules_app.h"
#include "platform/crt.h"
#include "platform/files.h"

namespace {

int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

// The offset of the first byte where two records differ, -1 for equal records.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

// Where the fixed part of the record puts its words, and the first chain's.
constexpr size_t kProgressAt = 0;
constexpr size_t kLevelScoreAt = 4;
constexpr size_t kPlayStateAt = 28;
constexpr size_t kFrameCounterAt = 32;
constexpr size_t kChainCountAt = 40;
constexpr size_t kColourCountsAt = 79;
constexpr size_t kFirstChainAt = 103;
constexpr size_t kFirstBallAt = kFirstChainAt + 37;
constexpr size_t kBallBytes = 66;
constexpr size_t kBallColourAt = 49;
constexpr size_t kBallSaveNumberAt = 62;

// A board of stage 1 past its intro, the chain rolled well in.
void PlayIntoStage(RulesApp& app, int stage, int frames)
{
    app.PlayAdventure(stage);
    ASSERT_TRUE(app.ShowBoard(true));
    app.BoardFrames(frames);
    ASSERT_EQ(app.Board()->playState, kPlayPlaying);
}

}  // namespace

TEST(GameplayRecord, WordsLieWhereTheRecordPutsThem)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 3, 260);
    GameplayScreen& board = *app.Board();
    board.levelScore = 1234;
    std::vector<uint8_t> bytes = SaveBoard(board);
    KeepAsSeed(bytes, 0, "stage_3");
    ASSERT_GT(bytes.size(), kFirstBallAt + 2 * kBallBytes);
    EXPECT_EQ(WordAt(bytes, kProgressAt), 3);
    EXPECT_EQ(WordAt(bytes, kLevelScoreAt), 1234);
    EXPECT_EQ(WordAt(bytes, kPlayStateAt), kPlayPlaying);
    EXPECT_EQ(WordAt(bytes, kFrameCounterAt), board.frameCounter);
    EXPECT_EQ(WordAt(bytes, kChainCountAt), 1);
    for (int c = 0; c < kBallColours; ++c)
        EXPECT_EQ(WordAt(bytes, kColourCountsAt + 4 * c), board.colourCount[c]);
    BallChain& chain = *board.chains[0];
    EXPECT_EQ(WordAt(bytes, kFirstChainAt), chain.count);
    EXPECT_EQ(WordAt(bytes, kFirstChainAt + 4), 0);
    for (int i = 0; i < 2; ++i) {
        size_t ball = kFirstBallAt + i * kBallBytes;
        EXPECT_EQ(WordAt(bytes, ball), chain.balls[i].distance.raw);
        EXPECT_EQ(WordAt(bytes, ball + kBallColourAt), chain.balls[i].colour);
        EXPECT_EQ(WordAt(bytes, ball + kBallSaveNumberAt), i + 1);
    }
    // The application reports the level score, the second word after the screen id.
    ASSERT_TRUE(app.SaveResumeState());
    GameApp::ResumeInfo info;
    ASSERT_TRUE(app.ReadResumeInfo(0, info));
    EXPECT_EQ(info.running, 1234);
}

TEST(GameplayRecord, ABoardReadBackWritesTheSameBytes)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    // Map 15 has two tracks; the first chain is emptied so only the second is written.
    app.PlayGauntlet(15, 3, false);
    ASSERT_TRUE(app.ShowBoard(true));
    app.BoardFrames(300);
    GameplayScreen& board = *app.Board();
    ASSERT_EQ(board.playState, kPlayPlaying);
    ASSERT_EQ(board.curveCount, 2);
    BallChain& first = *board.chains[0];
    for (int i = 0; i < first.count; ++i)
        first.balls[i].sprite->Kill();
    for (int i = 0; i < first.count; ++i)
        board.colourCount[first.balls[i].colour] = std::max(0, board.colourCount[first.balls[i].colour] - 1);
    first.count = 0;
    PurgeDeadSprites(board);
    board.chainCount = 1;
    // A shot in flight with gaps crossed, a coin and explosions.
    ASSERT_NE(board.currentBall, nullptr);
    BallChain& second = *board.chains[1];
    ASSERT_GE(second.count, 4);
    AddFlyingShot(board, second);
    ASSERT_TRUE(board.SpawnCoin(100, 100));
    for (int i = 0; i < 3; ++i)
        board.SpawnBallExplosion(Fixed::FromInt(50 + 10 * i), Fixed::FromInt(60), i);
    std::vector<uint8_t> saved = SaveBoard(board);
    KeepAsSeed(saved, 15 << 2 | 1, "two_tracks_shot_coin");
    const int secondCount = second.count;

    ASSERT_TRUE(app.ShowBoard(false));
    GameplayScreen& loaded = *app.Board();
    ASSERT_TRUE(LoadBoard(loaded, saved));
    EXPECT_EQ(loaded.chains[0]->count, 0);
    EXPECT_EQ(loaded.chains[0]->path, &loaded.curves[0]);
    EXPECT_EQ(loaded.chains[1]->count, secondCount);
    EXPECT_EQ(loaded.chains[1]->curveIndex, 1);
    ASSERT_EQ(loaded.shotCount, 1);
    ASSERT_GE(loaded.shot.GetGapsCrossed(), 1);
    // The gap names the same ball, by its new serial.
    EXPECT_EQ(loaded.shot.gaps[0].key, loaded.chains[1]->balls[2].serial);
    EXPECT_NE(loaded.shot.sprite, nullptr);
    // It lands as a ball of its own number, as every chain ball has.
    EXPECT_NE(loaded.shot.serial, 0);
    EXPECT_TRUE(ScriptWidget::FindByName(&loaded, "dlg_ready_go") != nullptr);
    EXPECT_EQ(FirstDifference(saved, SaveBoard(loaded)), -1);
    // The bomb pattern comes back with the board.
    EXPECT_EQ(loaded.bombOffsets.Count(), loaded.bombPatternSize);
}

TEST(GameplayRecord, ABallGoingInReadsBackAsItWasSaved)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 1, 260);
    GameplayScreen& board = *app.Board();
    BallChain& chain = *board.chains[0];
    ASSERT_GE(chain.count, 3);
    // One step short of settling, as the frame that saved it left it: a step more would settle
    // it and let the frog shoot again.
    const Fixed growth = Fixed::FromInt(1) - Fixed::Raw(chain.growthStep.raw / 2);
    chain.balls[1].growth = growth;
    chain.balls[1].insertStart = FixedVec2(Fixed::FromInt(300), Fixed::FromInt(400));
    board.shotPending = 1;
    const std::vector<uint8_t> saved = SaveBoard(board);

    ASSERT_TRUE(app.ShowBoard(false));
    GameplayScreen& loaded = *app.Board();
    ASSERT_TRUE(LoadBoard(loaded, saved));
    EXPECT_EQ(loaded.chains[0]->balls[1].growth, growth);
    EXPECT_EQ(loaded.shotPending, 1);
    EXPECT_EQ(FirstDifference(saved, SaveBoard(loaded)), -1);
    // The next frame grows it into place and the frog may shoot.
    RemoveReadyDialog(loaded);
    loaded.Update();
    EXPECT_EQ(loaded.chains[0]->balls[1].growth, Fixed::FromInt(1));
    EXPECT_EQ(loaded.shotPending, 0);
}

TEST(GameplayRecord, DamagedRecordsFailAndLeaveTheProgress)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 2, 260);
    // A chain word the board reads back as it stands marks where the counters lie.
    constexpr int32_t kChainMark = 424242;
    app.Board()->chain = kChainMark;
    std::vector<uint8_t> saved = SaveBoard(*app.Board());
    ASSERT_GT(saved.size(), kFirstBallAt + kBallBytes);
    ModeProgress& progress = app.Player()->progress[0];
    size_t chainAt = kFirstBallAt;
    while (chainAt + 4 <= saved.size() && WordAt(saved, chainAt) != kChainMark)
        ++chainAt;
    ASSERT_LT(chainAt + 4, saved.size());

    // Short records, from every byte of the fixed part and the first ball, then on through the
    // rest at a stride.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < kFirstBallAt + kBallBytes; ++n)
        cuts.push_back(n);
    for (size_t n = kFirstBallAt + kBallBytes; n < saved.size(); n += 97)
        cuts.push_back(n);
    cuts.push_back(saved.size() - 1);
    progress.stage = 1;
    for (size_t n : cuts) {
        std::vector<uint8_t> part(saved.begin(), saved.begin() + long(n));
        ASSERT_TRUE(app.ShowBoard(false));
        EXPECT_FALSE(LoadBoard(*app.Board(), part)) << n;
        ASSERT_EQ(progress.stage, 1) << n;
    }

    // Each checked value one past its bound.
    struct Damage {
        size_t at;
        int32_t value;
    };
    const Damage kDamage[] = {
        {kProgressAt, 0},
        {kProgressAt, 77},
        {kPlayStateAt, 7},
        {kPlayStateAt, -1},
        {kChainCountAt, 2},
        {kFirstChainAt, 0},
        {kFirstChainAt, 201},
        {kFirstChainAt + 4, 1},
        {kFirstBallAt + kBallColourAt, 6},
        {kFirstBallAt + kBallSaveNumberAt, 2},
        {kColourCountsAt, -1},
        {kLevelScoreAt, 100000001},
        // Frame counts that would wrap as they step on, or overflow as they subtract.
        {kFrameCounterAt, -1},
        {kFrameCounterAt + 4, INT32_MAX},
        {kColourCountsAt - 20, INT32_MIN},
        {kColourCountsAt - 16, -1},
        {kColourCountsAt - 4, -2},
        // Played on, its next match's chain points would overflow.
        {chainAt, 1946157052},
        {chainAt, -1},
        // In range, but not the board the balls make: the colour counts no longer match them.
        {kColourCountsAt, WordAt(saved, kColourCountsAt) + 1},
    };
    for (const Damage& d : kDamage) {
        std::vector<uint8_t> bad = saved;
        PutWord(bad, d.at, d.value);
        if (d.value == 1946157052)
            KeepAsSeed(bad, 0, "chain_past_its_bound");
        ASSERT_TRUE(app.ShowBoard(false));
        EXPECT_FALSE(LoadBoard(*app.Board(), bad)) << d.at << " " << d.value;
        EXPECT_EQ(progress.stage, 1) << d.at;
    }
    // And the record as it was loads.
    ASSERT_TRUE(app.ShowBoard(false));
    progress.stage = 2;
    EXPECT_TRUE(LoadBoard(*app.Board(), saved));
}

TEST(GameplayRecord, CountsPastTheirBoundsFail)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    app.PlayGauntlet(15, 3, false);
    ASSERT_TRUE(app.ShowBoard(true));
    app.BoardFrames(260);
    GameplayScreen& board = *app.Board();
    ASSERT_NE(board.currentBall, nullptr);
    AddFlyingShot(board, *board.chains[1]);
    ASSERT_TRUE(board.SpawnCoin(100, 100));
    // Marks in the saved words show where the counts lie; then the words go back to the board's own.
    const int32_t hole = board.holeCountdown, fade = board.lossFadeValue, over = board.shot.trackDistance[2];
    board.holeCountdown = 0x5A5A5A5A;
    board.lossFadeValue = 0x3C3C3C3C;
    board.shot.trackDistance[2] = 0x6B6B6B6B;
    board.recordResetWord = 0x4D4D4D4D;
    std::vector<uint8_t> saved = SaveBoard(board);
    const int spots = board.coinPoints ? board.coinPoints->Count() : 0;
    const int guards = board.coinGuards[0] ? board.coinGuards[0]->Count() : 0;
    ASSERT_GT(spots, 0);
    auto find = [&](int32_t word) {
        for (size_t i = 0; i + 4 <= saved.size(); ++i)
            if (WordAt(saved, i) == word)
                return i;
        return saved.size();
    };
    const size_t shotCountAt = find(0x5A5A5A5A) - 8;
    const size_t gapCountAt = find(0x6B6B6B6B) + 4;
    const size_t lossEnd = find(0x3C3C3C3C) + 4;
    const size_t resetWordAt = find(0x4D4D4D4D);
    ASSERT_LT(gapCountAt, saved.size());
    ASSERT_LT(resetWordAt, saved.size());
    PutWord(saved, shotCountAt + 8, hole);
    PutWord(saved, lossEnd - 4, fade);
    PutWord(saved, gapCountAt - 4, over);
    ASSERT_EQ(WordAt(saved, shotCountAt), 1);
    ASSERT_EQ(WordAt(saved, gapCountAt), 1);
    ASSERT_EQ(WordAt(saved, saved.size() - 4 - 8 * guards), guards);
    // The shot comes right after the loss fields; its record is 74 bytes and one gap's 12, then
    // the effects' count and the first effect's type.
    const size_t effectsAt = lossEnd + 74 + 12;
    ASSERT_GE(WordAt(saved, effectsAt), 1);
    ASSERT_EQ(saved[effectsAt + 5], 1);
    struct Damage {
        size_t at;
        int32_t value;
        int bytes;
    };
    const Damage kDamage[] = {
        {shotCountAt, 2, 4},
        {gapCountAt, kMaxGapsCrossed + 1, 4},
        {effectsAt + 4, kObjectFrog, 1},
        {effectsAt + 4, kObjectHole, 1},
        {saved.size() - 4 - 8 * guards, spots + 1, 4},
        // Each word that meets arithmetic or indexing in play, one past its end: the gap crossed
        // (its curve and width), where the shot is over a track, the loss sequence's counts and
        // place, and the level end's sweeps and frames.
        {gapCountAt + 4, 2, 4},
        {gapCountAt + 8, 0, 4},
        {gapCountAt + 8, INT32_MAX, 4},
        {gapCountAt - 4, -2, 4},
        {gapCountAt - 4, kMaxCurvePixels + 1, 4},
        {shotCountAt + 8, gameplay_end::kHoleCountdown + 1, 4},
        {shotCountAt + 8, INT32_MIN, 4},
        {shotCountAt + 13, 256, 4},
        {shotCountAt + 17, gameplay_end::kMessageFrames + 1, 4},
        {lossEnd - 20, INT32_MAX, 4},
        {lossEnd - 16, INT32_MIN, 4},
        {lossEnd - 4, 1, 4},
        {lossEnd - 4, -256, 4},
        {resetWordAt - 16, 2, 4},
        {resetWordAt - 12, 3, 4},
        {resetWordAt - 8, -1, 4},
        {resetWordAt - 4, INT32_MAX, 4},
    };
    ModeProgress& progress = app.Player()->progress[1];
    for (const Damage& d : kDamage) {
        std::vector<uint8_t> bad = saved;
        if (d.bytes == 4)
            PutWord(bad, d.at, d.value);
        else
            bad[d.at] = uint8_t(d.value);
        progress.stage = 1;
        ASSERT_TRUE(app.ShowBoard(false));
        EXPECT_FALSE(LoadBoard(*app.Board(), bad)) << d.at << " " << d.value;
        EXPECT_EQ(progress.stage, 1);
    }
    ASSERT_TRUE(app.ShowBoard(false));
    EXPECT_TRUE(LoadBoard(*app.Board(), saved));
}

TEST(GameplayRecord, ASurvivalBoardPastItsTargetLevelsUpOnce)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    app.PlayGauntlet(4, 5, true);
    ASSERT_TRUE(app.ShowBoard(true));
    app.BoardFrames(260);
    GameplayScreen& board = *app.Board();
    board.levelScore = board.targetScore + 40;
    board.combos = 2;
    const int reached = board.levelScore;
    std::vector<uint8_t> saved = SaveBoard(board);
    ModeProgress& progress = app.Player()->progress[1];
    progress.score = 1000;

    // Refused for a rule of the board (its colour counts are not its balls'), it leaves the
    // profile exactly as it was: nothing of it is folded in, no rank is raised.
    std::vector<uint8_t> bad = saved;
    PutWord(bad, kColourCountsAt, WordAt(saved, kColourCountsAt) + 1);
    const ModeProgress before = progress;
    const PlayerRecord player = *app.Player();
    ASSERT_TRUE(app.ShowBoard(false));
    EXPECT_FALSE(LoadBoard(*app.Board(), bad));
    EXPECT_EQ(progress.stage, before.stage);
    EXPECT_EQ(progress.score, before.score);
    EXPECT_EQ(progress.totalCombos, before.totalCombos);
    EXPECT_EQ(progress.totalFrames, before.totalFrames);
    EXPECT_EQ(std::memcmp(app.Player()->mapRanks, player.mapRanks, sizeof player.mapRanks), 0);

    ASSERT_TRUE(app.ShowBoard(false));
    ASSERT_TRUE(LoadBoard(*app.Board(), saved));
    EXPECT_EQ(progress.stage, 6);
    EXPECT_EQ(app.Board()->levelScore, 0);
    EXPECT_EQ(progress.totalCombos, 2);
    EXPECT_GE(progress.score, 1000 + reached);
}

TEST(GameplayRecord, StaleRecordStartsTheProfilesLevel)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 2, 260);
    std::vector<uint8_t> saved = SaveBoard(*app.Board());
    // The progress moved on and was saved without the record: the record restored, as Continue
    // restores it, starts the profile's level afresh.
    app.Player()->progress[0].stage = 3;
    std::vector<uint8_t> record{kScreenIdGameplay, 0, 0, 0};
    record.insert(record.end(), saved.begin(), saved.end());
    PackMemoryFile stream;
    FillStream(stream, record);
    ASSERT_TRUE(app.RestoreScreen(&stream));
    ASSERT_NE(app.Board(), nullptr);
    GameplayScreen& board = *app.Board();
    EXPECT_EQ(app.Player()->progress[0].stage, 3);
    EXPECT_EQ(board.playState, kPlayStart);
    EXPECT_EQ(ScriptWidget::FindByName(&board, "dlg_ready_go"), nullptr);
}

TEST(GameplayRecord, LargestBoardsFitTheResumeRecord)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    app.PlayGauntlet(15, 3, false);
    ASSERT_TRUE(app.ShowBoard(true));
    app.BoardFrames(200);
    GameplayScreen& board = *app.Board();
    ASSERT_EQ(board.curveCount, 2);
    for (int c = 0; c < 2; ++c)
        FillChainTo(board, *board.chains[c], kMaxChainBalls);
    AddFlyingShot(board, *board.chains[1]);
    ASSERT_TRUE(board.SpawnCoin(100, 100));
    for (int i = 0; i < 100; ++i)
        board.SpawnBallExplosion(Fixed::FromInt(i), Fixed::FromInt(i), i % kBallColours);
    std::vector<uint8_t> saved = SaveBoard(board);
    KeepAsSeed(saved, 15 << 2 | 1, "full_chains");
    EXPECT_LT(saved.size(), 50000u);
    ASSERT_TRUE(app.ShowBoard(false));
    EXPECT_TRUE(LoadBoard(*app.Board(), saved));
    EXPECT_EQ(app.Board()->chains[1]->count, kMaxChainBalls);
}

// A coin hit and saved while it swells is gone with its bonus paid: the board read back cannot
// pay it again.
TEST(GameplayRecord, ACoinSavedAsItSwellsIsNotCollectedAgain)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 3, 260);
    GameplayScreen& board = *app.Board();
    ASSERT_NE(board.currentBall, nullptr);
    const FixedVec2 at(board.currentBall->Bounds().CenterX(), board.currentBall->Bounds().CenterY());
    AddFlyingShot(board, *board.chains[0]);
    ASSERT_TRUE(board.SpawnCoin(at.x.ToInt(), at.y.ToInt()));
    board.UpdateCoins();
    ASSERT_EQ(board.coinsCollected, 1);
    const int score = board.levelScore;
    std::vector<uint8_t> saved = SaveBoard(board);

    ASSERT_TRUE(app.ShowBoard(false));
    GameplayScreen& loaded = *app.Board();
    ASSERT_TRUE(LoadBoard(loaded, saved));
    EXPECT_EQ(FirstDifference(saved, SaveBoard(loaded)), -1);
    // The next shot passes where the coin was.
    ASSERT_TRUE(loaded.ReloadFrog());
    ASSERT_NE(loaded.currentBall, nullptr);
    FixedRect ball = loaded.currentBall->Bounds();
    ball.x = at.x - ball.HalfWidth();
    ball.y = at.y - ball.HalfHeight();
    loaded.currentBall->SetBounds(ball);
    AddFlyingShot(loaded, *loaded.chains[0]);
    for (int i = 0; i < 6; ++i)
        loaded.UpdateCoins();
    EXPECT_EQ(loaded.coinsCollected, 1);
    EXPECT_EQ(loaded.levelScore, score);
}

TEST(GameplayRecord, RestoredRunEndsLikeTheRunThatWentOn)
{
    RulesApp app(800, 480);
    ASSERT_TRUE(app.Ready());
    app.PlayAdventure(4);
    crt::srand(77);
    ASSERT_TRUE(app.ShowBoard(true));
    GameplayScreen* board = app.Board();
    for (int& interval : board->powerUpInterval)
        interval = 0;
    app.BoardFrames(250);
    std::vector<uint8_t> atK = SaveBoard(*board);
    // Running on, with a shot and a draw every frame.
    crt::srand(5);
    board->shootRequest = 1;
    for (int i = 0; i < 120; ++i) {
        board->Update();
        board->Draw();
        EXPECT_TRUE(BoardValid(*board)) << "frame " << i;
    }
    std::vector<uint8_t> ranOn = SaveBoard(*board);

    ASSERT_TRUE(app.ShowBoard(false));
    board = app.Board();
    ASSERT_TRUE(LoadBoard(*board, atK));
    RemoveReadyDialog(*board);
    for (int& interval : board->powerUpInterval)
        interval = 0;
    crt::srand(5);
    board->shootRequest = 1;
    for (int i = 0; i < 120; ++i) {
        board->Update();
        if (i % 6 == 5)
            board->Draw();
        EXPECT_TRUE(BoardValid(*board)) << "restored, frame " << i;
    }
    std::vector<uint8_t> restored = SaveBoard(*board);
    EXPECT_EQ(FirstDifference(restored, ranOn), -1);
}

TEST(GameplayResume, ResumesThroughTheApplication)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 2, 260);
    int frames = app.Board()->frameCounter;
    ASSERT_TRUE(app.SaveResumeState());
    ASSERT_TRUE(app.ShowStartMenu());
    ASSERT_EQ(app.Board(), nullptr);
    ASSERT_TRUE(app.ResumeGame(0));
    GameplayScreen* board = app.Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->frameCounter, frames);
    // "Ready?" holds the board until its button closes it.
    ASSERT_NE(ScriptWidget::FindByName(board, "dlg_ready_go"), nullptr);
    app.BoardFrames(10);
    EXPECT_EQ(board->frameCounter, frames);
    board->RunActionFromFile("keloui.txt", "acn_ready_go_off");
    for (int i = 0; i < 30 && ScriptWidget::FindByName(board, "dlg_ready_go"); ++i)
        board->Update();
    EXPECT_EQ(ScriptWidget::FindByName(board, "dlg_ready_go"), nullptr);
    frames = board->frameCounter;
    app.BoardFrames(3);
    EXPECT_EQ(board->frameCounter, frames + 3);
}

TEST(GameplayResume, ARecordFollowsEachLevelTheApplicationStarts)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 2, 260);
    app.Board()->levelScore = 500;
    ASSERT_TRUE(app.SaveResumeState());
    // The stage is won: the next one starts, and its record replaces the old board's.
    app.Player()->progress[0].stage = 3;
    app.passEvents = true;
    app.OnEvent(&app, kEventPlayLevel, nullptr, 0);
    ASSERT_NE(app.Board(), nullptr);
    GameApp::ResumeInfo info;
    info.running = -1;
    ASSERT_TRUE(app.ReadResumeInfo(0, info));
    EXPECT_EQ(info.running, 0);
    ASSERT_TRUE(app.ShowStartMenu());
    ASSERT_TRUE(app.ResumeGame(0));
    ASSERT_NE(app.Board(), nullptr);
    EXPECT_EQ(app.Player()->progress[0].stage, 3);
    EXPECT_NE(ScriptWidget::FindByName(app.Board(), "dlg_ready_go"), nullptr);
}

// Every screen size shares the saves: a board played at one game area reads back at each other one
// laid on that size's tracks, its frog where that size's level puts it, and plays on.
TEST(GameplayRecord, ABoardGoesOnWholeAtEveryOtherSize)
{
    const std::vector<ShippedResolution>& kAreas = kShippedResolutions;
    // Map 7's track is of another length in each curve variant; map 15 has two tracks.
    const int kMaps[] = {7, 15};
    const float kDesignCoin[2] = {320, 240};
    struct Saved {
        int area, map;
        std::vector<uint8_t> bytes;
        std::vector<int> colours[kBoardCurves];
        double headFromEnd[kBoardCurves];  // design px from the hole
        int32_t score, time;
    };
    auto designScale = [](GameApp& app) { return app.GetLayoutTable().fixed[kLayoutDesignScale].ToDouble(); };
    // A fresh board of each map at each size.
    auto eachBoard = [&](auto&& play) {
        for (int a = 0; a < int(kAreas.size()); ++a) {
            RulesApp app(kAreas[a].width, kAreas[a].height);
            ASSERT_TRUE(app.Ready());
            for (int map : kMaps) {
                app.PlayGauntlet(map, 3, false);
                ASSERT_TRUE(app.ShowBoard(true));
                play(app, a, map);
            }
        }
    };
    std::vector<Saved> saved;
    eachBoard([&](RulesApp& app, int a, int map) {
        app.BoardFrames(300);
        GameplayScreen& board = *app.Board();
        ASSERT_EQ(board.playState, kPlayPlaying);
        // A shot in flight and a coin at a design spot go with the second map's board.
        if (map == kMaps[1]) {
            ASSERT_NE(board.currentBall, nullptr);
            AddFlyingShot(board, *board.chains[1]);
            float x = kDesignCoin[0], y = kDesignCoin[1];
            board.MapDesignPoint(x, y);
            ASSERT_TRUE(board.SpawnCoin(int(x), int(y)));
        }
        Saved s{a, map, SaveBoard(board), {}, {}, board.levelScore, board.levelTime};
        for (int c = 0; c < board.curveCount; ++c) {
            const BallChain& chain = *board.chains[c];
            ASSERT_GT(chain.count, 0) << a << " " << map;
            for (int i = 0; i < chain.count; ++i)
                s.colours[c].push_back(chain.balls[i].colour);
            s.headFromEnd[c] = (board.curves[c].Length() - chain.balls[0].distance).ToDouble() / designScale(app);
        }
        saved.push_back(std::move(s));
    });
    eachBoard([&](RulesApp& app, int a, int map) {
        const FixedRect frog = app.Board()->frog->Bounds();
        for (const Saved& s : saved) {
            if (s.map != map || s.area == a)
                continue;
            const std::string pair = ShippedName(kAreas[s.area]) + " at " + ShippedName(kAreas[a]) + ", map " +
                                     std::to_string(map);
            app.PlayGauntlet(map, 3, false);
            ASSERT_TRUE(app.ShowBoard(false));
            ASSERT_TRUE(LoadBoard(*app.Board(), s.bytes)) << pair;
            GameplayScreen& board = *app.Board();
            EXPECT_EQ(board.frog->Bounds(), frog) << pair;
            EXPECT_EQ(board.levelScore, s.score) << pair;
            EXPECT_EQ(board.levelTime, s.time) << pair;
            EXPECT_EQ(board.shotCount, 0) << pair;
            // The coin stays on its spot.
            float x = kDesignCoin[0], y = kDesignCoin[1];
            board.MapDesignPoint(x, y);
            bool coin = false;
            for (int i = 0; i < board.effects.Count(); ++i) {
                const FixedRect& at = board.effects.Get(i)->Bounds();
                const bool here = std::abs(at.CenterX().ToDouble() - x) <= 1 && std::abs(at.CenterY().ToDouble() - y) <= 1;
                coin = coin || (board.effects.Get(i)->Type() == kObjectCoin && here);
            }
            EXPECT_TRUE(coin || map != kMaps[1]) << pair;
            int32_t heads[kBoardCurves] = {};
            for (int c = 0; c < board.curveCount; ++c) {
                const BallChain& chain = *board.chains[c];
                // Where this size shows more of the track's start, balls fed there follow the tail.
                ASSERT_GE(chain.count, int(s.colours[c].size())) << pair;
                if (chain.count > int(s.colours[c].size())) {
                    EXPECT_LT(chain.balls[chain.count - 1].distance, board.startDistance[c] + board.collisionDistance)
                        << pair;
                }
                for (int i = 0; i < chain.count; ++i) {
                    const Ball& ball = chain.balls[i];
                    if (i < int(s.colours[c].size())) {
                        EXPECT_EQ(ball.colour, s.colours[c][size_t(i)]) << pair << " ball " << i;
                    }
                    EXPECT_EQ(ball.position, board.curves[c].TablePoint(ball.distance, nullptr, nullptr)) << pair;
                    // Balls that touched touch at this size's spacing.
                    if (i > 0) {
                        EXPECT_EQ(chain.balls[i - 1].distance - ball.distance, board.collisionDistance)
                            << pair << " ball " << i;
                    }
                }
                // The head keeps its place on the design track, within a fifth of a ball.
                const double fromEnd =
                    (board.curves[c].Length() - chain.balls[0].distance).ToDouble() / designScale(app);
                EXPECT_NEAR(fromEnd, s.headFromEnd[c], 6.0) << pair;
                heads[c] = chain.balls[0].serial;
            }
            // The chains read back are the ones that roll on.
            RemoveReadyDialog(board);
            const Fixed before = board.chains[0]->balls[0].distance;
            app.BoardFrames(66);
            for (int c = 0; c < board.curveCount; ++c)
                EXPECT_EQ(board.chains[c]->balls[0].serial, heads[c]) << pair;
            EXPECT_GT(board.chains[0]->balls[0].distance, before) << pair;
        }
    });
}

// A board whose tracks are none its level has at any size cannot be laid on this screen: Continue
// says so, keeps the store in a copy and begins the board's stage afresh, the profile as it was.
TEST(GameplayResume, ABoardOfNoSizeBeginsItsStageAfreshWithACopyKept)
{
    RulesApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    PlayIntoStage(app, 3, 260);
    app.Board()->levelScore = 500;
    app.Board()->curveLength[0] += Fixed::FromInt(1000);
    ASSERT_TRUE(app.SaveResumeState());
    const ModeProgress before = app.Player()->progress[0];
    ASSERT_TRUE(app.ShowStartMenu());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(app.ResumeGame(0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("holds tracks of lengths its level has at no screen size"), std::string::npos) << said;
    EXPECT_NE(said.find("as saveresume.dat.bad. Play begins afresh at door 1, stage 3,"), std::string::npos) << said;
    const std::string copy = hostpath::ToHost(app.GetSaveDirectory().CStr()) + "/saveresume.dat.bad";
    EXPECT_EQ(access(copy.c_str(), F_OK), 0) << copy;
    EXPECT_FALSE(app.HasResumeSave(0));
    ASSERT_NE(app.Board(), nullptr);
    EXPECT_EQ(app.Board()->playState, kPlayStart);
    EXPECT_EQ(app.Board()->levelScore, 0);
    const ModeProgress& now = app.Player()->progress[0];
    EXPECT_EQ(now.stage, 3);
    EXPECT_EQ(now.score, before.score);
    EXPECT_EQ(now.lives, before.lives);
}
