#include "game/app/save_judge.h"

#include <algorithm>
#include <cstring>

#include "game/app/game_app.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/app/saved_screens.h"
#include "game/play/difficulty.h"
#include "game/tables/progression.h"

bool FollowsFinishedDoor(int32_t stage)
{
    return stage > 1 && (Adventure::IsFirstStageOfDoor(stage) || stage == kAdventureWonStage);
}

namespace {

// The won adventure's stage once its last temple's OK has entered the score.
bool AdventureOver(const PlayerRecord& player)
{
    return player.progress[0].stage == 0 && player.adventureFinished;
}

RecordStanding JudgeBoard(const PlayerRecord& player, int mode, const RecordHead& head)
{
    if (head.wordCount < 2)
        return RecordStanding::kDamaged;
    const int32_t level = head.words[1];
    const int32_t stage = player.progress[mode].stage;
    if (mode == 1) {
        // A gauntlet's board is played on the map its profile names: a map word outside the tables
        // leaves it none, and no file of the packs is at fault.
        if (CurrentLevelMap(true, player.progress[1]) < 0 || stage < 1)
            return RecordStanding::kHeld;
        if (level < 1)
            return RecordStanding::kDamaged;
        // It moves ahead of its profile between the two saves.
        return player.PassedLevel(1, level) ? RecordStanding::kLeftBehind : RecordStanding::kFits;
    }
    if (level < 1 || level > kAdventureStageCount)
        return RecordStanding::kDamaged;
    if (player.PassedLevel(0, level))
        return RecordStanding::kLeftBehind;
    // An adventure standing further than the game ever takes it passed nothing: its board is played.
    return level <= stage || stage > kAdventureWonStage ? RecordStanding::kFits : RecordStanding::kAhead;
}

}  // namespace

bool NeedsCopy(RecordStanding standing)
{
    return standing == RecordStanding::kAhead || standing == RecordStanding::kHeld || standing == RecordStanding::kDamaged ||
           standing == RecordStanding::kTwoUnderKey || standing == RecordStanding::kUnowned;
}

RecordStanding JudgeRecord(const PlayerRecord& player, int mode, const RecordHead& head)
{
    // Named as the other mode's game: never played as this one's.
    if (strcmp(head.name, ResumeRecordName(1 - mode)) == 0)
        return RecordStanding::kHeld;
    const SavedScreen* screen = head.wordCount >= 1 ? FindSavedScreen(head.words[0]) : nullptr;
    if (!screen)
        return RecordStanding::kDamaged;
    if (screen->mode >= 0 && screen->mode != mode)
        return RecordStanding::kHeld;
    if (screen->bytes >= 0 && head.size != 4 + screen->bytes)
        return RecordStanding::kDamaged;
    if (screen->carriesLevel)
        return JudgeBoard(player, mode, head);
    const int32_t stage = player.progress[0].stage;
    switch (screen->id) {
    case kScreenIdStageComplete: return FollowsFinishedDoor(stage) ? RecordStanding::kFits : RecordStanding::kHeld;
    case kScreenIdTempleComplete:
        // A program stopped at the won adventure's OK leaves its last temple's record behind.
        return FollowsFinishedDoor(stage) ? RecordStanding::kFits
               : AdventureOver(player)    ? RecordStanding::kLeftBehind
                                          : RecordStanding::kHeld;
    // The end screen follows the won adventure: past the last stage, or at 0 once its score is in.
    case kScreenIdEnd:
        return AdventureOver(player) || stage == kAdventureWonStage ? RecordStanding::kFits : RecordStanding::kHeld;
    }
    return RecordStanding::kFits;
}

const JudgedRecord* SavesJudged::Under(int32_t key) const
{
    for (int i = 0; i < count; ++i) {
        if (records[i].head.id == key)
            return &records[i];
    }
    return nullptr;
}

RecordStanding SavesJudged::Of(int32_t key) const
{
    const JudgedRecord* record = Under(key);
    return record ? record->standing : RecordStanding::kNone;
}

int SavesJudged::CountUnder(int32_t key) const
{
    int under = 0;
    for (int i = 0; i < count; ++i)
        under += records[i].head.id == key;
    return under;
}

bool SavesJudged::Offered(int32_t key) const
{
    const JudgedRecord* record = Under(key);
    if (!record || record->standing == RecordStanding::kNone || record->standing == RecordStanding::kUnowned)
        return false;
    return record->standing != RecordStanding::kLeftBehind || record->head.words[0] == kScreenIdGameplay;
}

SavesJudged JudgeSaves(ProfileStore& profiles, const RecordHead* heads, int count)
{
    SavesJudged judged;
    const int players = std::clamp(profiles.GetPlayerCount(), 0, kMaxPlayers);
    for (int i = 0; heads && i < count && i < kMaxRecords; ++i) {
        JudgedRecord& record = judged.records[judged.count++];
        record.head = heads[i];
        const int32_t key = heads[i].id;
        for (int p = 0; p < players && record.owner < 0; ++p) {
            if (key >= 0 && GameApp::ResumeKey(profiles.GetPlayer(p)->id, key & 1) == key)
                record.owner = p;
        }
    }
    for (int i = 0; i < judged.count; ++i) {
        JudgedRecord& record = judged.records[i];
        record.standing = record.owner < 0                       ? RecordStanding::kUnowned
                          : judged.CountUnder(record.head.id) > 1 ? RecordStanding::kTwoUnderKey
                                                                  : JudgeRecord(*profiles.GetPlayer(record.owner),
                                                                                record.head.id & 1, record.head);
    }
    return judged;
}
