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

// Told where the run is and when a bot decides (a bench keeps that time out of its frames).
class Watcher {
public:
    virtual ~Watcher() = default;
    virtual void Enter(int /*stage*/, Part /*part*/) {}
    virtual void Deciding(bool /*started*/) {}
};

// Plays `stages` won stages and the lost one; empty when the run went through, else what did not
// happen.
std::string Play(ScriptedGame& game, int stages, Watcher& watcher);

}  // namespace first_stages
