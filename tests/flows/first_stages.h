#pragma once
// The play bench's run, shared with the checks that listen to it: from the menu the winner clears
// the adventure's first stages, then on the next one the loser lets a chain into the hole, the
// player pays the life with a tap and the level starts again; a while into it the pause's replay
// starts it once more.
#include <string>

#include "scripted_game.h"

namespace first_stages {

// The parts of the run.
enum Part { kWonStage, kLostStage, kRestartAfterLoss, kRestartFromPause, kPartCount };

// Told where the run is and when a bot decides (a bench keeps that time out of its frames); a soak
// may cut the won stages short and lose a second life after the pause's replay.
class Watcher {
public:
    virtual ~Watcher() = default;
    virtual void Enter(int /*stage*/, Part /*part*/) {}
    virtual void Deciding(bool /*started*/) {}
    // Asked after each won stage: true loses the next one at once.
    virtual bool StopWinning() { return false; }
    // Asked after the pause's replay: true lets the loser lose and pay one more life.
    virtual bool LoseAgain() { return false; }
};

// Plays `stages` won stages and the lost one; empty when the run went through, else what did not
// happen.
std::string Play(ScriptedGame& game, int stages, Watcher& watcher);

}  // namespace first_stages
