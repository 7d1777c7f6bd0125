#pragma once
// The screens a resume record brings back, one row each: the id its first word holds, the slot that
// restores it, the mode whose key keeps it, how many bytes its reader takes after the id, whether its
// second word is the level it was saved at, and the adventure stages its screen can be shown at. The
// judgement of a record and its restoring both read this table.
#include <cstdint>
#include <span>

#include "game/app/player_record.h"
#include "game/app/screen_ids.h"

struct SavedScreen {
    int32_t id;
    int slot;
    int mode;       // 0 adventure, 1 gauntlet; -1 either (a board keeps the mode it is played in)
    int32_t bytes;  // after the id; -1 where only reading tells (a board)
    bool carriesLevel;
    // The adventure stages the screen can be shown at, as its build and its way on read the stage:
    // the door's screen names the door of the stage before, so it needs one; the others read none.
    // Global.opt is written at the close only, so after a stop it may stand at any stage behind
    // the screen's own, and the screen is shown at that stage.
    int32_t firstStage;
    int32_t lastStage;
};

// Every row, in the order the writer looks for a screen in front to save: a board first, then the
// maps, the temple's screen, the door's and the end.
std::span<const SavedScreen> SavedScreens();
// The row of the screen a record's first word names, or null for a word no screen writes (0 among them).
const SavedScreen* FindSavedScreen(int32_t id);
// The row of the screen a slot shows, or null for a slot whose screen no record brings back.
const SavedScreen* SavedScreenOfSlot(int slot);

// The key of a player's record of the mode: id * 2 + mode. A damaged global.opt may hold any id: one
// without a key that fits keys no record (-1).
inline int ResumeKeyOf(int32_t playerId, int mode)
{
    return playerId >= 0 && playerId < kPlayerIdLimit ? playerId * 2 + mode : -1;
}
// The name a resume record of the mode is written under.
const char* ResumeRecordName(int mode);
