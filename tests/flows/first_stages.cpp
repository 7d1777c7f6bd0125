#include "first_stages.h"

#include "board_bot.h"
#include "stage_play.h"

namespace first_stages {

namespace {

constexpr int kStageFrames = 30000;
// Frame periods played on a restarted board before the next restart or the end.
constexpr int kReplayAfterFrames = 600;

template <class Bot>
class WatchedBot {
public:
    WatchedBot(uint32_t seed, Watcher& watcher) : bot_(seed), watcher_(watcher) {}
    void Act(const GameplayScreen& board, BotHands& hands)
    {
        watcher_.Deciding(true);
        bot_.Act(board, hands);
        watcher_.Deciding(false);
    }
    void LetGo(BotHands& hands) { bot_.LetGo(hands); }

private:
    Bot bot_;
    Watcher& watcher_;
};

// Waits, a frame at a time, for a new board (one in its intro: the one left was in play or lost)
// and then for it to stand in play.
bool WaitForNewBoardInPlay(ScriptedGame& game)
{
    auto inFront = [&] { return stage_play::BoardInFront(game); };
    return game.WaitUntilEachFrame([&] { return inFront() && inFront()->playState <= kPlayIntro; }, 600) &&
           game.WaitUntilEachFrame(
               [&] { return inFront() && inFront()->playState == kPlayPlaying && !inFront()->IsScreenFading(); }, 900);
}

// On the board in front the loser lets a chain into the hole, the player pays the life with a tap,
// the level starts again and the winner plays it a while.
std::string LoseALife(ScriptedGame& game, int stage, Watcher& watcher, WatchedBot<WinnerBot>& winner)
{
    using namespace stage_play;
    WatchedBot<LoserBot> loser(17, watcher);
    GameplayScreen* board = BoardInFront(game);
    if (!board || !PlayUntil(game, loser, [&] { return board->lifeLost != 0; }, kStageFrames, true) ||
        !game.WaitUntil([&] { return board->waitingAfterLoss && board->messageFrames >= 60; }, 3000))
        return "the loser never lost a life";
    watcher.Enter(stage, kRestartAfterLoss);
    game.Tap(game.Width() / 2, game.Height() / 2);
    if (!WaitForNewBoardInPlay(game))
        return "the level did not start again after the paid life";
    watcher.Enter(stage, kLostStage);
    PlayUntil(game, winner, [] { return false; }, kReplayAfterFrames);
    return "";
}

std::string LoseAndRestart(ScriptedGame& game, int stage, Watcher& watcher)
{
    using namespace stage_play;
    watcher.Enter(stage, kLostStage);
    bool quaked = false;
    if (!WaitForStage(game, stage, quaked) || !WaitForPlay(game))
        return "the stage to lose never came into play";
    WatchedBot<WinnerBot> bot(31, watcher);
    if (std::string failed = LoseALife(game, stage, watcher, bot); !failed.empty())
        return failed;
    watcher.Enter(stage, kRestartFromPause);
    if (!game.TapWidget("btn_menu") || !game.TapWidget("btn_replay_replay") || !WaitForNewBoardInPlay(game))
        return "the pause's replay did not start the level again";
    watcher.Enter(stage, kLostStage);
    PlayUntil(game, bot, [] { return false; }, kReplayAfterFrames);
    return watcher.LoseAgain() ? LoseALife(game, stage, watcher, bot) : "";
}

}  // namespace

std::string Play(ScriptedGame& game, int stages, Watcher& watcher)
{
    using namespace stage_play;
    if (!game.ReachMenu("ITZEL") || !OpenAdventureMap(game) || !game.TapWidget("btn_adv_play"))
        return "the adventure did not open";
    // The help before the first stage.
    if (!game.WaitUntil([&] { return game.CanTap("btn_help_ok"); }, 600) || !game.TapWidget("btn_help_ok"))
        return "the help before play did not show";
    WatchedBot<WinnerBot> bot(29, watcher);
    int stage = 1;
    for (; stage <= stages; ++stage) {
        watcher.Enter(stage, kWonStage);
        bool quaked = false;
        if (!WaitForStage(game, stage, quaked) || !WaitForPlay(game))
            return "stage " + std::to_string(stage) + " never came into play";
        bool lost = false;
        if (!PlayToWonStats(game, bot, kStageFrames, lost))
            return "the winner did not clear stage " + std::to_string(stage);
        if (!game.TapWidget("btn_stats_ok"))
            return "the statistics did not close";
        if (watcher.StopWinning()) {
            ++stage;
            break;
        }
    }
    return LoseAndRestart(game, stage, watcher);
}

}  // namespace first_stages
