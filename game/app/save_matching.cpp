#include "game/app/save_matching.h"

#include <cstdio>
#include <cstring>

#include "engine/core/box_text.h"
#include "engine/core/file_failures.h"
#include "engine/core/strings.h"
#include "engine/core/tell_player.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/app/saved_screens.h"
#include "game/tables/progression.h"

namespace {

bool NamedFor(const RecordHead& head, int mode)
{
    return strcmp(head.name, ResumeRecordName(mode)) == 0;
}

const char* PlayerName(ProfileStore& profiles, int player, String& name)
{
    profiles.GetPlayerName(player, name);
    return name.CStr() && *name.CStr() ? name.CStr() : "the player";
}

ShownName StoreName(const char* storePath)
{
    return ShownName(storePath && *storePath ? storePath : "saveresume.dat");
}

// Where a stage stands, as the maps show it.
void DoorAndStage(char* out, size_t size, int32_t stage)
{
    if (stage >= 1 && stage <= kAdventureStageCount)
        snprintf(out, size, "door %d, stage %d", Adventure::DoorOfStage(stage), Adventure::StageInDoor(stage));
    else if (stage == kAdventureWonStage)
        snprintf(out, size, "the won adventure's end");
    else
        snprintf(out, size, "stage %d", stage);
}

// A record played at another stage than its profile's: what stands where, and how a game leaves it.
void SayOtherStage(char* out, size_t size, const Judgement& judgement, const RecordHead& record, const char* who,
                   const PlayerRecord& player, const char* boardMap, const char* profileMap)
{
    const int key = record.id & 1;
    if (record.wordCount >= 1 && record.words[0] == kScreenIdTempleComplete) {
        snprintf(out, size,
                 "%s's adventure is won and its last temple saved, but global.opt holds it as over though its "
                 "score never reached the best scores",
                 who);
        return;
    }
    if (key == 1) {
        if (boardMap && *boardMap)
            snprintf(out, size,
                     "%s's saved gauntlet stands at level %d on %s, the profile in global.opt at level %d on %s, as a "
                     "new gauntlet stopped before the game wrote its profile leaves it",
                     who, judgement.stage, boardMap, player.progress[1].stage, profileMap);
        else
            snprintf(out, size,
                     "%s's saved gauntlet stands at level %d, the profile in global.opt at level %d, as a new gauntlet "
                     "stopped before the game wrote its profile leaves it",
                     who, judgement.stage, player.progress[1].stage);
        return;
    }
    char saved[32], profile[32];
    DoorAndStage(saved, sizeof saved, judgement.stage);
    DoorAndStage(profile, sizeof profile, player.progress[0].stage);
    if (judgement.stage > player.progress[0].stage)
        snprintf(out, size,
                 "%s's saved adventure is further on than the profile in global.opt: its board stands at %s, the "
                 "profile at %s, as a game stopped before it wrote its profile leaves it",
                 who, saved, profile);
    else
        snprintf(out, size,
                 "%s's saved adventure stands behind the profile in global.opt: its board stands at %s, the profile "
                 "at %s, as a new game or a door played again, stopped before the game wrote its profile, leaves it",
                 who, saved, profile);
}

// Why the record is let go, in the player's words, naming the player and the record by its own name.
void SayWhy(char* out, size_t size, const Judgement& judgement, const RecordHead& record, int under, const char* who,
            const PlayerRecord& player, const char* store, const char* boardMap = "", const char* profileMap = "")
{
    const int key = record.id & 1;
    const int own = ModeOfRecord(record);
    switch (judgement.standing) {
    case RecordStanding::kTwoUnderKey:
        snprintf(out, size,
                 "%s's saved %s could not be matched: %s holds %d saved games under that player's name for the %s, "
                 "which the game never writes, so one of them may be another player's",
                 who, ResumeModeWord(key), store, under, ResumeModeWord(key));
        return;
    case RecordStanding::kDamaged:
        snprintf(out, size, "the saved %s of %s could not be read back from %s", ResumeModeWord(own), who, store);
        return;
    case RecordStanding::kOtherStage:
        SayOtherStage(out, size, judgement, record, who, player, boardMap, profileMap);
        return;
    case RecordStanding::kLeftBehind:
        snprintf(out, size,
                 "%s's saved %s stands one stage behind the profile in global.opt, as the stage won last leaves it, "
                 "and is kept in a copy before the stage reached replaces it",
                 who, ResumeModeWord(key));
        return;
    default: break;
    }
    if (own == key)
        snprintf(out, size,
                 "%s's saved %s could not be matched: the one %s holds under that player does not fit that "
                 "player's %s in global.opt",
                 who, ResumeModeWord(own), store, ResumeModeWord(key));
    else
        snprintf(out, size,
                 "%s's saved %s could not be matched: %s holds it under that player's %s, which it does not fit",
                 who, ResumeModeWord(own), store, ResumeModeWord(key));
}

void Detail(char* out, size_t size, const char* store, const RecordHead& record, int under, int player,
            const PlayerRecord& profile)
{
    const int key = record.id & 1;
    char map[32] = "";
    if (key == 1)
        snprintf(map, sizeof map, " on map %d", profile.progress[1].gauntletMap);
    snprintf(out, size,
             "%s: %d record%s under key %d, the first \"%s\", screen %d, level %d, %d bytes; player %d (id %d), whose "
             "%s stands at %d%s",
             store, under, under == 1 ? "" : "s", record.id, record.name, record.wordCount > 0 ? record.words[0] : 0,
             record.wordCount > 1 ? record.words[1] : 0, record.size, player + 1, profile.id, ResumeModeWord(key),
             profile.progress[key].stage, map);
}

}  // namespace

const char* ResumeModeWord(int mode)
{
    return mode == 1 ? "gauntlet" : "adventure";
}

int ModeOfRecord(const RecordHead& head)
{
    return NamedFor(head, 0) ? 0 : NamedFor(head, 1) ? 1 : (head.id & 1);
}

WhatFollows FollowingTheProfile(const PlayerRecord& player, int mode)
{
    if (mode == 1)
        return {GoingOn::kGauntletMap, "the gauntlet goes on from its map"};
    const int32_t stage = player.progress[0].stage;
    if (stage == kAdventureWonStage)
        return {GoingOn::kWonStatistics, "the won adventure goes on to its statistics, where its score is entered"};
    if (stage < 1 || stage > kAdventureStageCount)
        return {GoingOn::kMenu, "you are back at the menu, where a new adventure can be begun"};
    if (Adventure::IsFirstStageOfDoor(stage))
        return {GoingOn::kDoorMap, "the adventure goes on from its map, at the stage reached"};
    return {GoingOn::kStage, "the adventure goes on from the stage reached"};
}

void SayHeldAtStart(const JudgedRecord& record, int under, ProfileStore& profiles, const char* storePath)
{
    if (record.owner < 0 || record.owner >= kMaxPlayers)
        return;
    const ShownName store = StoreName(storePath);
    String name;
    const char* who = PlayerName(profiles, record.owner, name);
    const PlayerRecord& player = *profiles.GetPlayer(record.owner);
    const int key = record.head.id & 1;
    char why[kSaidBytes / 2];
    SayWhy(why, sizeof why, record.judgement, record.head, under, who, player, store.Name());
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record.head, under, record.owner, player);
    TellPlayerHow(Telling::kOnce, line,
                  "%s%s. Both files are kept as they are in the folder %s; Continue in the %s "
                  "first keeps a copy of %s, then %s.",
                  why, under > 1 ? " and none is played as that player's" : ", so it cannot be given to anyone",
                  store.Folder(), ResumeModeWord(key), store.Name(), FollowingTheProfile(player, key).said);
}

void SayUnowned(const UnownedSaves& found, ProfileStore& profiles, const char* storePath, const char* optionsKeptAs,
                const char* kept, const char* why, const AfterBox& after)
{
    if (found.count <= 0 || found.player >= kMaxPlayers) {
        after.Run();
        return;
    }
    const ShownName store = StoreName(storePath);
    const RecordHead& record = found.first;
    const int mode = ModeOfRecord(record);
    const bool one = found.count == 1;
    // Where they are kept from now on: a copy of the store, or the store itself.
    char keptIn[kSaidBytes];
    if (kept && *kept)
        snprintf(keptIn, sizeof keptIn, "%s kept in the folder %s as %s, a copy of %s, and taken out of it",
                 one ? "It is" : "They are", store.Folder(), ShownName(kept).Name(), store.Name());
    else
        snprintf(keptIn, sizeof keptIn, "%s kept as %s in %s in the folder %s%s%s", one ? "It is" : "They are",
                 one ? "it is" : "they are", store.Name(), store.Folder(), why && *why ? ", since " : "",
                 why && *why ? why : "");
    char line[kSaidBytes];
    if (found.player < 0) {
        snprintf(line, sizeof line, "%s: records under the keys of no player: %d, the first under key %d (\"%s\")",
                 store.Name(), found.count, record.id, record.name);
        char games[64];
        if (one)
            snprintf(games, sizeof games, "A saved %s in %s lies", ResumeModeWord(mode), store.Name());
        else
            snprintf(games, sizeof games, "%d saved games in %s lie", found.count, store.Name());
        // A global.opt set aside at this start is damaged: put back, it would be set aside again, so the
        // box says only where what the player saved is kept.
        if (optionsKeptAs && *optionsKeptAs) {
            ShownName options(optionsKeptAs);
            TellPlayerThen(Telling::kOnce, line, after,
                           "%s under no player's name: global.opt, which holds %s, could not be read and is kept in "
                           "the folder %s as %s. %s.",
                           games, one ? "its player" : "their players", store.Folder(), options.Name(), keptIn);
        } else {
            TellPlayerThen(Telling::kOnce, line, after,
                           "%s under no player's name, and there is no player in use to give %s to. %s.", games,
                           one ? "it" : "them", keptIn);
        }
        return;
    }
    String name;
    const char* who = PlayerName(profiles, found.player, name);
    const PlayerRecord& player = *profiles.GetPlayer(found.player);
    snprintf(line, sizeof line,
             "%s: player %d (id %d), whose adventure stands at stage %d and gauntlet at level %d, %s; records under "
             "the keys of no player: %d, the first under key %d (\"%s\")",
             store.Name(), found.player + 1, player.id, player.progress[0].stage, player.progress[1].stage,
             !found.playerHasNone ? "holds its own"
             : found.bothModes    ? "holds no record of either mode"
             : mode == 1          ? "holds no record of gauntlet"
                                  : "holds no record of adventure",
             found.count, record.id, record.name);
    // Whose they were cannot be told (a player's own with a key or id damaged, or a player's no longer
    // in global.opt): what is said is where they lie, and that the player in use has none where so.
    char none[kSaidBytes / 8] = "";
    if (found.playerHasNone)
        snprintf(none, sizeof none, ", while %s, the player in use, has %s", who, found.bothModes ? "neither" : "none");
    char what[kSaidBytes / 4];
    if (one)
        snprintf(what, sizeof what, "A saved %s in %s could not be matched: it lies under no player's name%s, so it "
                 "cannot be given to anyone.", ResumeModeWord(mode), store.Name(), none);
    else if (!found.bothModes)
        snprintf(what, sizeof what, "%d saved %ss in %s could not be matched: they lie under no player's name%s, so "
                 "they cannot be given to anyone.", found.count, ResumeModeWord(mode), store.Name(), none);
    else
        snprintf(what, sizeof what, "%d saved games in %s could not be matched, an adventure and a gauntlet among "
                 "them: they lie under no player's name%s, so they cannot be given to anyone.", found.count,
                 store.Name(), none);
    // The adventure past its first stage goes on without its record.
    const int32_t stage = player.progress[0].stage;
    const bool goesOn = found.playerHasNone && (mode == 0 || found.bothModes) && stage > 1 &&
                        stage <= kAdventureWonStage;
    TellPlayerThen(Telling::kOnce, line, after, "%s %s; global.opt is kept as it is%s.", what, keptIn,
                   goesOn ? ", and Continue in the adventure goes on from the stage reached" : "");
}

void SayLetGo(const LetGoSaid& said, ProfileStore& profiles, const AfterBox& after)
{
    if (said.player < 0 || said.player >= kMaxPlayers || !said.record || !said.profile) {
        after.Run();
        return;
    }
    const RecordHead& record = *said.record;
    const PlayerRecord& profile = *said.profile;
    const RecordStanding standing = said.judgement.standing;
    const ShownName store = StoreName(said.storePath);
    String name;
    const char* who = PlayerName(profiles, said.player, name);
    const int key = record.id & 1;
    const char* why = said.why ? said.why : "";
    const bool kept = said.kept && *said.kept;
    char text[kSaidBytes / 2];
    SayWhy(text, sizeof text, said.judgement, record, said.under, who, profile, store.Name(), said.boardMap,
           said.profileMap);
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record, said.under, said.player, profile);
    const char* them = said.under > 1 ? "them" : "it";
    const char* follows = FollowingTheProfile(profile, key).said;
    // The answer to the player's step, each time it is taken.
    if (standing == RecordStanding::kDamaged && said.step == LettingGo::kContinue) {
        const char* in = store.Folder()[0] ? " in the folder " : "";
        if (kept)
            TellPlayerThen(Telling::kEachTime, line, after,
                           "%s%s%s, and is removed; the file as it was is kept there as %s; %s.", text, in,
                           store.Folder(), ShownName(said.kept).Name(), follows);
        else
            TellPlayerThen(Telling::kEachTime, line, after,
                           "%s%s%s. It is left there as it is, since %s; it cannot be continued.", text, in,
                           store.Folder(), why);
        return;
    }
    if (kept) {
        const ShownName copy(said.kept);
        switch (said.step) {
        case LettingGo::kContinue:
            if (standing == RecordStanding::kOtherStage) {
                const bool board = record.wordCount >= 1 && record.words[0] == kScreenIdGameplay;
                if (said.optionsKept && *said.optionsKept)
                    TellPlayerThen(Telling::kEachTime, line, after,
                                   "%s. %s and global.opt as they were are kept in the folder %s as %s and %s, and "
                                   "the %s goes on from the saved %s.",
                                   text, store.Name(), store.Folder(), copy.Name(), ShownName(said.optionsKept).Name(),
                                   ResumeModeWord(key), board ? "board" : "temple");
                else
                    TellPlayerThen(Telling::kEachTime, line, after,
                                   "%s. %s as it was is kept in the folder %s as %s, and the %s goes on from the "
                                   "saved %s.",
                                   text, store.Name(), store.Folder(), copy.Name(), ResumeModeWord(key),
                                   board ? "board" : "temple");
            } else {
                TellPlayerThen(Telling::kEachTime, line, after,
                               "%s. %s as it was is kept in the folder %s as %s, and %s taken out of it; %s.", text,
                               store.Name(), store.Folder(), copy.Name(),
                               said.under > 1 ? "they are" : "the saved game is", follows);
            }
            return;
        case LettingGo::kNewGame:
            TellPlayerThen(Telling::kEachTime, line, after,
                           "%s, and a new %s replaces %s: %s as it was is kept in the folder %s as %s.", text,
                           ResumeModeWord(key), them, store.Name(), store.Folder(), copy.Name());
            return;
        case LettingGo::kSave:
        case LettingGo::kPlayerRemoved:
            TellPlayerThen(Telling::kEachTime, line, after,
                           "%s, and %s %s: %s as it was is kept in the folder %s as %s.", text,
                           said.step == LettingGo::kSave ? "the game's save replaces" : "the player removed takes",
                           them, store.Name(), store.Folder(), copy.Name());
            return;
        }
    }
    switch (said.step) {
    case LettingGo::kContinue:
        TellPlayerThen(Telling::kEachTime, line, after,
                       "%s, and it cannot be continued: %s, so nothing of %s is replaced. Both files are kept as they "
                       "are in the folder %s.",
                       text, why, them, store.Folder());
        return;
    case LettingGo::kNewGame:
        TellPlayerThen(Telling::kEachTime, line, after,
                       "%s, and a new %s would replace %s, but %s: nothing of %s is replaced, and both files are kept "
                       "as they are in the folder %s.",
                       text, ResumeModeWord(key), them, why, them, store.Folder());
        return;
    case LettingGo::kSave:
    case LettingGo::kPlayerRemoved:
        TellPlayerThen(Telling::kEachTime, line, after, "%s, and it is kept as it is in the folder %s: %s.", text,
                       store.Folder(), why);
        return;
    }
}
