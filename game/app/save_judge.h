#pragma once
// What each record of saveresume.dat is to the players of global.opt, judged in one place from the
// first words of the records: the start, a change of player, Continue, a new game and every write or
// removal of a record ask here, so no two of them can disagree about a record.
#include <cstdint>

#include "engine/core/record_heads.h"

class ProfileStore;
struct PlayerRecord;

enum class RecordStanding {
    kNone,  // no record under the key
    // Its player's game of its mode as the game left it: Continue brings it back.
    kFits,
    // Passed by its player's progress: a board of a stage since won (the program stopped before the
    // next save), which Continue replaces by the profile's own stage, or the won adventure's last
    // temple after its OK set the stage to 0. The next save replaces it in silence.
    kLeftBehind,
    // An adventure's board further on than its player's stage, as a stop after play moved on since
    // the profile was last written leaves it: played, the stage raised to its level, once a copy of
    // the store is kept and the player told.
    kAhead,
    // It does not fit its player's progress of the mode (another mode's record or screen, a screen
    // the stage does not lead to, a gauntlet without a map): said, and let go only once a copy of the
    // store is kept.
    kHeld,
    // Its first word names no screen the game writes, or it is not that screen's length, or its level
    // is none the game has: Continue says so, and it goes only once a copy is kept.
    kDamaged,
    // One of two or more records under one player's key, which the game never writes: one of them may
    // be another player's. Held as a whole: said, and let go only once a copy is kept.
    kTwoUnderKey,
    // Under the key of no player in use: said once, then kept in a copy of the store and taken out.
    kUnowned,
};

// The door's and the temple's screens follow a finished door: the adventure then stands at the first
// stage of the next door, or past the last.
bool FollowsFinishedDoor(int32_t adventureStage);

// Whether the store is copied aside before a record of the standing is written over or removed.
bool NeedsCopy(RecordStanding standing);

// One record under its player's key of the mode, alone there.
RecordStanding JudgeRecord(const PlayerRecord& player, int mode, const RecordHead& head);

struct JudgedRecord {
    RecordHead head;
    int owner = -1;  // the index of the player whose key it lies under, or -1
    RecordStanding standing = RecordStanding::kNone;
};

struct SavesJudged {
    JudgedRecord records[kMaxRecords];
    int count = 0;

    // The first record under the key, or null.
    const JudgedRecord* Under(int32_t key) const;
    RecordStanding Of(int32_t key) const;
    int CountUnder(int32_t key) const;
    // Whether Continue offers the record: each but a left-behind screen that is not a board, which
    // leaves nothing to go on from.
    bool Offered(int32_t key) const;
};

SavesJudged JudgeSaves(ProfileStore& profiles, const RecordHead* heads, int count);
