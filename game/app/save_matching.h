#pragma once
// Saved games that do not match their players, found once a start from what global.opt and
// saveresume.dat both hold: the current player's adventure, which its progress says is saved,
// missing under its key while a saved adventure lies under the key of no player in use; or a record
// under a player's key that does not fit that player's progress of its mode. Said, never passed
// over, and no file is changed for it.
#include <cstdint>

#include "engine/core/record_heads.h"
#include "game/app/profile_store.h"

// The name a resume record of the mode is written under.
const char* ResumeRecordName(int mode);
// The mode's saved game as the player is told of it: "adventure" or "gauntlet".
const char* ResumeModeWord(int mode);

struct UnmatchedSaves {
    enum class Kind { kNone, kUnderNoPlayer, kUnfit };
    Kind kind = Kind::kNone;
    // The player named (an index of the profile store) and the mode of its saved game that could not
    // be matched.
    int player = -1;
    int mode = 0;
    // The record at fault: the first under no player's key, or the first that does not fit.
    RecordHead record;
    // The keys of the records under a player's key that do not fit: offered, never continued, and
    // let go once the game writes or deletes under that key (the player began that mode anew).
    int32_t held[2 * kMaxPlayers] = {};
    int heldCount = 0;

    bool Holds(int32_t key) const;
    void Release(int32_t key);
};

UnmatchedSaves FindUnmatchedSaves(ProfileStore& profiles, const RecordHead* heads, int count);

// In the player's words: whose saved game could not be matched, that the store holds one it cannot
// give to anyone, and that both files are kept; the keys and levels go on stderr. Said once at the
// start; as the answer to Continue, each time it is chosen.
void SayUnmatchedSaves(const UnmatchedSaves& found, ProfileStore& profiles, const char* storePath, bool atStart);
