#pragma once
// The screens a resume record brings back, one row each: the id its first word holds, the slot that
// restores it, the mode whose key keeps it, how many bytes its reader takes after the id, and whether
// its second word is the level it was saved at. The judgement of a record and its restoring both read
// this table.
#include <cstdint>
#include <span>

struct SavedScreen {
    int32_t id;
    int slot;
    int mode;       // 0 adventure, 1 gauntlet; -1 either (a board keeps the mode it is played in)
    int32_t bytes;  // after the id; -1 where only reading tells (a board)
    bool carriesLevel;
};

// Every row, in the order the writer looks for a screen in front to save: a board first, then the
// maps, the temple's screen, the door's and the end.
std::span<const SavedScreen> SavedScreens();
// The row of the screen a record's first word names, or null for a word no screen writes (0 among them).
const SavedScreen* FindSavedScreen(int32_t id);
// The row of the screen a slot shows, or null for a slot whose screen no record brings back.
const SavedScreen* SavedScreenOfSlot(int slot);
