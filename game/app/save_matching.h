#pragma once
// Saved games that do not match their players, found once a start from what global.opt and
// saveresume.dat both hold: a record of a mode the player in use holds none of, lying under the key
// of no player in use (or any record at all while global.opt holds no players); or a record under a
// player's key that does not fit that player's progress of its mode. Said, never passed over; no
// file is changed for it at the start, and a record that does not fit is only taken out of the store
// once a copy of the store is kept.
#include <cstdint>

#include "engine/core/record_heads.h"
#include "game/app/profile_store.h"

// The name a resume record of the mode is written under.
const char* ResumeRecordName(int mode);
// The mode's saved game as the player is told of it: "adventure" or "gauntlet".
const char* ResumeModeWord(int mode);
// The mode a record is of by its own name; a name of neither kind leaves its key's mode.
int ModeOfRecord(const RecordHead& head);

struct UnmatchedSaves {
    // The first record under a player's key that does not fit that player, the current player's
    // first; unfitPlayer -1 for none.
    int unfitPlayer = -1;
    RecordHead unfit;
    // The records under no player's key in the modes the current player holds none of (any record
    // at all where global.opt holds no players): how many, whether both modes are among them, and
    // the first. unownedPlayer is the current player, or -1 for none.
    int unownedCount = 0;
    bool unownedBothModes = false;
    int unownedPlayer = -1;
    RecordHead unowned;
    // The records under a player's key that do not fit: offered, and taken out of the store (let
    // go) only once a copy of it is kept, by Continue or a new game of their mode, or with their
    // player when the player is removed.
    RecordHead held[2 * kMaxPlayers];
    int heldCount = 0;

    bool Holds(int32_t key) const;
    // The held record under the key, or null.
    const RecordHead* Held(int32_t key) const;
    void Release(int32_t key);
};

UnmatchedSaves FindUnmatchedSaves(ProfileStore& profiles, const RecordHead* heads, int count);

// In the player's words, once at the start: whose saved game could not be matched, that the store
// holds one it cannot give to anyone, and that both files are kept (after a global.opt set aside at
// this start, optionsKeptAs names its copy, for whose players the saved games are kept); the keys
// and levels go on stderr.
void SayUnmatchedSaves(const UnmatchedSaves& found, ProfileStore& profiles, const char* storePath,
                       const char* optionsKeptAs);

// Where a held record is taken out of the store, by Continue or by a new game of its mode.
enum class LettingGo { kContinue, kNewGame };
// The answer to that step, each time it is taken: the held record of the player (an index of the
// profile store) could not be matched, and either the store as it was is kept as kept, or (kept
// empty) nothing of it is replaced, why being the clause that says why not.
void SayHeldLetGo(LettingGo step, const RecordHead& record, ProfileStore& profiles, int player,
                  const char* storePath, const char* kept, const char* why);
