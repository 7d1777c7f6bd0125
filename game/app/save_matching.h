#pragma once
// What the player is told of saved games that do not match their players, as the judgement of the
// store (save_judge.h) finds them: at the start and for a player newly in use, and as the answer to
// the step that lets one go (Continue, a new game, a save, a player removed). The player's words go in
// the box; keys, levels and full paths on the stderr line.
#include <cstdint>

#include "engine/core/record_heads.h"
#include "game/app/save_judge.h"

class ProfileStore;
struct PlayerRecord;

// The name a resume record of the mode is written under.
const char* ResumeRecordName(int mode);
// The mode's saved game as the player is told of it: "adventure" or "gauntlet".
const char* ResumeModeWord(int mode);
// The mode a record is of by its own name; a name of neither kind leaves its key's mode.
int ModeOfRecord(const RecordHead& head);

// What the player sees of the mode once its record is let go: the adventure goes on from the stage
// its profile holds (from the map at a door's first stage), the gauntlet from its map; an adventure
// with no stage to go on from leaves the player on the menu.
bool GoesOnFromProfile(const PlayerRecord& player, int mode);
const char* GoesOnWithout(const PlayerRecord& player, int mode);

// A record under a player's key that does not fit that player (held), or the records that lie two or
// more under one key: said as the start finds them, with both files kept.
void SayHeldAtStart(const JudgedRecord& record, int under, ProfileStore& profiles, const char* storePath);

// The records under no player's key, any player's game whose key or id a damaged byte moved, or one a
// removed player left behind: each is said, whoever is in use.
struct UnownedSaves {
    int count = 0;
    bool bothModes = false;
    int player = -1;  // the player in use, or -1 for none
    // The player in use holds none of the modes they are of: they may be that player's own.
    bool playerHasNone = false;
    RecordHead first;
    int32_t keys[kMaxRecords] = {};
};

// Said once: kept names the copy of the store that keeps them once they are taken out of it (empty
// where none could be made, why saying why, and they stay in the store); optionsKeptAs names a
// global.opt set aside at this start, whose players they are.
void SayUnowned(const UnownedSaves& found, ProfileStore& profiles, const char* storePath, const char* optionsKeptAs,
                const char* kept, const char* why);

// The step that takes a record out of the store, or plays it on (an adventure's board ahead).
enum class LettingGo { kContinue, kNewGame, kSave, kPlayerRemoved };

// The answer to that step, each time it is taken, for the record of the player (an index of the
// profile store) under the key: kept names the copy of the store made first, or is empty where none
// could be made (why being the clause that says why) and nothing of it was replaced.
void SayLetGo(LettingGo step, RecordStanding standing, const RecordHead& record, int under, ProfileStore& profiles,
              int player, const PlayerRecord& profile, const char* storePath, const char* kept, const char* why);
