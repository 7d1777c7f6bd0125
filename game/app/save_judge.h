#pragma once
// What each record of saveresume.dat is to the players of global.opt, judged in one place from the
// first words of the records: the start, a change of player, Continue, a new game and every write or
// removal of a record ask here, so no two of them can disagree about a record. A leaf: it reads the
// table of saved screens, the players and the records' heads, nothing of the running game.
#include <cstdint>
#include <span>

#include "engine/core/record_heads.h"

struct PlayerRecord;

enum class RecordStanding {
    kNone,  // no record under the key
    // Its player's game of its mode as it stands: Continue brings it back.
    kFits,
    // Passed by its player's progress, and the next save replaces it in silence: the board of the
    // stage its player won last (won stages write global.opt before the next board), whose Continue
    // plays the profile's own stage or shows the door's screen still due; the won adventure's last
    // temple once its score is in the table; the gauntlet map's record a close on that map left
    // under the adventure's key, which holds nothing to go on from.
    kLeftBehind,
    // Shown at another stage than its profile's, which Continue takes from it once copies of both
    // files are kept, and says: a board further on or more than one stage behind (global.opt is
    // written at the close only, so a stop after a new game leaves that; so does a damaged byte), and
    // the won adventure's last temple whose score never reached the table, back at the won stage.
    kOtherStage,
    // It does not fit its player's progress of the mode (another mode's record or screen, a screen the
    // stage cannot show): said, and let go only once a copy of the store is kept.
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

struct Judgement {
    RecordStanding standing = RecordStanding::kNone;
    // For kOtherStage: the stage (the gauntlet's level) the profile takes from the record.
    int32_t stage = 0;
};

// A player as the judgement sees them.
struct JudgedPlayer {
    const PlayerRecord* record = nullptr;
    // The won adventure's score stands in the table of best scores, or is below all of it: the won
    // statistics' OK has run, or would enter nothing.
    bool wonScoreEntered = false;
};

// The door's and the temple's screens follow a finished door: the adventure then stands at the first
// stage of the next door, or past the last.
bool FollowsFinishedDoor(int32_t adventureStage);

// Whether the store is copied aside before a record of the standing is written over or removed.
bool NeedsCopy(RecordStanding standing);

// One record under its player's key of the mode, alone there.
Judgement JudgeRecord(const JudgedPlayer& player, int mode, const RecordHead& head);

struct JudgedRecord {
    RecordHead head;
    int owner = -1;  // the index of the player whose key it lies under, or -1
    Judgement judgement;
    RecordStanding Standing() const { return judgement.standing; }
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

// The players in the order of global.opt's slots.
SavesJudged JudgeSaves(std::span<const JudgedPlayer> players, const RecordHead* heads, int count);
