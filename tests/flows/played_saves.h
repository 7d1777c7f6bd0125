#pragma once
// The save folders the saves' sweep changes byte by byte, each made once by the scripted player's
// play and kept in tests/data/saves/<name>/ as the game left them. KELO_WRITE_SWEEP_SAVES=1 plays
// them again and writes them there.
#include <string>
#include <vector>

#include "saves_bytes.h"
#include "scripted_game.h"

enum class Played {
    kDeepInATemple,          // an adventure's board at the second door's second stage
    kFirstStageAndGauntlet,  // a first stage's board beside a gauntlet's board at level 1
    kSecondPlayersGauntlet,  // a second player's gauntlet board at level 5, the first with none
    kThreePlayersBothModes,  // three players with a board of each mode, one at level 10, and a fourth with none
    kTempleAndDoorScreens,   // a finished temple's screen, and another player's door's end screen
};
extern const std::vector<Played> kPlayedSaves;
std::string PlayedName(Played played);

// The smallest screen: the same saves, the quickest frames.
FlowSize SweepSize();

// The saves kept for the profile, played again and kept anew first where KELO_WRITE_SWEEP_SAVES
// is 1; a failure is added where they could not be had.
Saves PlayedSaves(Played played);

// The pause menu's way back to the start menu, which saves the board; a board Continue brought
// back waits behind its Ready, Go first.
bool LeaveBoard(ScriptedGame& game);
