#include "game/app/save_judge.h"

#include <cstring>

#include "game/app/player_record.h"
#include "game/app/saved_screens.h"
#include "game/tables/map_info.h"
#include "game/tables/progression.h"

bool FollowsFinishedDoor(int32_t stage)
{
    return stage > 1 && (Adventure::IsFirstStageOfDoor(stage) || stage == kAdventureWonStage);
}

namespace {

Judgement Standing(RecordStanding standing, int32_t stage = 0)
{
    return {standing, stage};
}

// A board is played at its own level. Won stages write the next one into global.opt while the store
// still holds the won board until the next save: one level behind, its points counted, it is passed.
// Any other distance is a stop after play since the last close wrote global.opt (a new game, a door
// replayed from the map) or damage: the board is played and its level taken.
Judgement JudgeBoard(const PlayerRecord& player, int mode, const RecordHead& head)
{
    if (head.wordCount < 2)
        return Standing(RecordStanding::kDamaged);
    const int32_t level = head.words[1];
    const int32_t stage = player.progress[mode].stage;
    if (mode == 1) {
        if (level < 1)
            return Standing(RecordStanding::kDamaged);
        // A map word that names no map is damage the game never writes: nothing says where it plays.
        const int32_t map = player.progress[1].gauntletMap;
        if (map < 0 || map >= MapInfo::kCount)
            return Standing(RecordStanding::kHeld);
        // A gauntlet never begun in global.opt: one begun since the last close wrote it.
        if (stage < 1)
            return Standing(RecordStanding::kOtherStage, level);
        // It moves ahead of its profile between the two saves.
        if (level >= stage)
            return Standing(RecordStanding::kFits);
        return level == stage - 1 ? Standing(RecordStanding::kLeftBehind)
                                  : Standing(RecordStanding::kOtherStage, level);
    }
    if (level < 1 || level > kAdventureStageCount)
        return Standing(RecordStanding::kDamaged);
    if (level == stage)
        return Standing(RecordStanding::kFits);
    if (level == stage - 1 && stage >= 2 && stage <= kAdventureWonStage)
        return Standing(RecordStanding::kLeftBehind);
    return Standing(RecordStanding::kOtherStage, level);
}

}  // namespace

bool NeedsCopy(RecordStanding standing)
{
    return standing == RecordStanding::kOtherStage || standing == RecordStanding::kHeld ||
           standing == RecordStanding::kDamaged || standing == RecordStanding::kTwoUnderKey ||
           standing == RecordStanding::kUnowned;
}

Judgement JudgeRecord(const JudgedPlayer& judged, int mode, const RecordHead& head)
{
    if (!judged.record || mode < 0 || mode > 1)
        return Standing(RecordStanding::kHeld);
    const PlayerRecord& player = *judged.record;
    // Named as the other mode's game: never played as this one's.
    if (strcmp(head.name, ResumeRecordName(1 - mode)) == 0)
        return Standing(RecordStanding::kHeld);
    const SavedScreen* screen = head.wordCount >= 1 ? FindSavedScreen(head.words[0]) : nullptr;
    if (!screen)
        return Standing(RecordStanding::kDamaged);
    if (screen->bytes >= 0 && head.size != 4 + screen->bytes)
        return Standing(RecordStanding::kDamaged);
    if (screen->mode >= 0 && screen->mode != mode) {
        // A close on the gauntlet map opened from the adventure writes the map's record under the
        // adventure's key: it holds nothing but its id, and the adventure goes on from its profile.
        return screen->id == kScreenIdGauntletMap ? Standing(RecordStanding::kLeftBehind)
                                                  : Standing(RecordStanding::kHeld);
    }
    if (screen->carriesLevel)
        return JudgeBoard(player, mode, head);
    const int32_t stage = player.progress[0].stage;
    // The won statistics' OK enters the score and sets the stage to 0: its temple left behind is
    // passed. A score that never reached the table is the won game itself, at the won stage.
    if (screen->id == kScreenIdTempleComplete && stage == 0 && player.adventureFinished)
        return judged.wonScoreEntered ? Standing(RecordStanding::kLeftBehind)
                                      : Standing(RecordStanding::kOtherStage, kAdventureWonStage);
    return stage >= screen->firstStage && stage <= screen->lastStage ? Standing(RecordStanding::kFits)
                                                                     : Standing(RecordStanding::kHeld);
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
    return record ? record->Standing() : RecordStanding::kNone;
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
    if (!record || record->Standing() == RecordStanding::kNone || record->Standing() == RecordStanding::kUnowned)
        return false;
    return record->Standing() != RecordStanding::kLeftBehind || record->head.words[0] == kScreenIdGameplay;
}

SavesJudged JudgeSaves(std::span<const JudgedPlayer> players, const RecordHead* heads, int count)
{
    SavesJudged judged;
    for (int i = 0; heads && i < count && i < kMaxRecords; ++i) {
        JudgedRecord& record = judged.records[judged.count++];
        record.head = heads[i];
        const int32_t key = heads[i].id;
        for (size_t p = 0; p < players.size() && record.owner < 0; ++p) {
            if (key >= 0 && players[p].record && ResumeKeyOf(players[p].record->id, key & 1) == key)
                record.owner = static_cast<int>(p);
        }
    }
    for (int i = 0; i < judged.count; ++i) {
        JudgedRecord& record = judged.records[i];
        if (record.owner < 0)
            record.judgement = Standing(RecordStanding::kUnowned);
        else if (judged.CountUnder(record.head.id) > 1)
            record.judgement = Standing(RecordStanding::kTwoUnderKey);
        else
            record.judgement = JudgeRecord(players[static_cast<size_t>(record.owner)], record.head.id & 1, record.head);
    }
    return judged;
}
