#pragma once
// What the player is told of saved games that do not match their players, as the judgement of the
// store (save_judge.h) finds them: at the start and for a player newly in use, and as the answer to
// the step that lets one go (Continue, a new game, a save, a player removed). The player's words go in
// the box; keys, levels and full paths on the stderr line.
#include <cstddef>
#include <cstdint>

#include "engine/core/message_box.h"
#include "engine/core/record_heads.h"
#include "engine/ui/box_words.h"
#include "game/app/save_judge.h"

class ProfileStore;
class String;
struct PlayerRecord;

// The mode a record is of by its own name; a name of neither kind leaves its key's mode.
int ModeOfRecord(const RecordHead& head);

// The player's name as the boxes say it, in name; a name left empty is said as such.
const char* PlayerName(ProfileStore& profiles, int player, String& name);

// Where a saved game or a profile of the mode stands, as the maps and the gauntlet name it, in the
// player's words ("at door 2, stage 3", "at level 4 on" the map, where given, in UTF-8): the place a
// box's text takes as an argument.
void PlaceOfStage(char* out, size_t size, int mode, int32_t stage, const char* map = "");

// Where the mode goes on from the player's profile when it has no record to play back (let go, or
// lost): the adventure's stage inside a door, its map at a door's first stage, the won statistics
// past the last stage (they enter the won score), the gauntlet's map; else the menu. The one answer
// both what follows and what the boxes say of it read.
enum class GoingOn { kMenu, kStage, kDoorMap, kWonStatistics, kGauntletMap };
struct WhatFollows {
    GoingOn where;
    BoxText said;  // the sentence the boxes say it in
};
WhatFollows FollowingTheProfile(const PlayerRecord& player, int mode);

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

// Said once: kept names the copy of the store that keeps them, taken out of it once the box is seen
// (empty where none could be made, why the sentence saying why, and they stay in the store);
// optionsKeptAs names a global.opt set aside at this start, whose players they are.
void SayUnowned(const UnownedSaves& found, ProfileStore& profiles, const char* storePath, const char* optionsKeptAs,
                const char* kept, const char* why, const AfterBox& after);

// The step that takes a record out of the store, or plays it on at another stage.
enum class LettingGo { kContinue, kNewGame, kSave, kPlayerRemoved };

// The answer to that step, each time it is taken, for the record of the player (an index of the
// profile store) under the key: kept names the copy of the store made first (optionsKept the copy of
// global.opt, where the step moves the profile's stage), or is empty where none could be made (why
// the sentence saying why, in the player's words) and nothing of it was replaced. After runs once
// the box is seen.
struct LetGoSaid {
    LettingGo step;
    Judgement judgement;
    const RecordHead* record;
    int under;
    int player;
    const PlayerRecord* profile;  // as it stood before the step
    const char* storePath;
    const char* kept;
    const char* optionsKept;
    const char* why;
    // A gauntlet's board played on another map than the profile named: the two maps' names, in UTF-8.
    const char* boardMap = "";
    const char* profileMap = "";
};
void SayLetGo(const LetGoSaid& said, ProfileStore& profiles, const AfterBox& after = AfterBox());
