/*
 * Turns the store's judgement of a record into what the player is told. Each Say function fills a
 * BoxSentences from box texts: SayWhy picks the reason by the record's standing, and SayOtherStage
 * names the two places. The caller then adds what became of the record and where the profile goes
 * on, and tells the box together with a stderr line built by Detail. SayHeldAtStart speaks at the
 * start, SayUnowned of records under no player's key, and SayLetGo answers a step that lets a
 * record go. When SayUnowned or SayLetGo have nothing to say, they still run after, so the
 * caller's continuation goes on.
 */
#include "game/app/save_matching.h"

#include <cstdio>
#include <cstring>

#include "engine/core/box_text.h"
#include "engine/core/file_failures.h"
#include "engine/core/strings.h"
#include "engine/core/tell_player.h"
#include "engine/ui/box_words.h"
#include "game/app/game_box_texts.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/app/saved_screens.h"
#include "game/tables/progression.h"

namespace {

// An exact, case-sensitive strcmp against the mode's record name; a prefix or any other near match
// is not the mode's.
bool NamedFor(const RecordHead& head, int mode)
{
    return strcmp(head.name, ResumeRecordName(mode)) == 0;
}

// The mode's saved game as the stderr line names it.
const char* ResumeModeWord(int mode)
{
    return mode == 1 ? "gauntlet" : "adventure";
}

// A null or empty path falls back to the store's own file name, so the boxes always name a file.
ShownName StoreName(const char* storePath)
{
    return ShownName(storePath && *storePath ? storePath : "saveresume.dat");
}

// A record played at another stage than its profile's: what stands where, and how a game leaves it.
void SayOtherStage(BoxSentences& box, const Judgement& judgement, const RecordHead& record, const char* who,
                   const PlayerRecord& player, const char* boardMap, const char* profileMap)
{
    // The low bit of the record's id is the mode whose key it lies under: id 7 gives 1 (gauntlet),
    // id 6 gives 0 (adventure).
    const int key = record.id & 1;
    // A temple-complete record is told only as a won score never entered; no places are named for
    // it.
    if (record.wordCount >= 1 && record.words[0] == kScreenIdTempleComplete) {
        box.Add(kWonScoreNotEntered, {who});
        return;
    }
    // Each place gets an eighth of kSaidBytes, and PlaceOfStage is given that size, so a long map
    // name is cut rather than overrun.
    char saved[kSaidBytes / 8], profile[kSaidBytes / 8];
    PlaceOfStage(saved, sizeof saved, key, judgement.stage, boardMap);
    PlaceOfStage(profile, sizeof profile, key, player.progress[key].stage, profileMap);
    // The gauntlet's distance is told without a direction. For the adventure, a record stage above
    // the profile's is ahead: a record at 5 with the profile at 3 says kAdventureAhead.
    if (key == 1)
        box.Add(kGauntletElsewhere, {who, saved, profile});
    else
        box.Add(judgement.stage > player.progress[0].stage ? kAdventureAhead : kAdventureBehind, {who, saved, profile});
}

// Why the record is let go, in the player's words, naming the player and the record by its own name.
void SayWhy(BoxSentences& box, const Judgement& judgement, const RecordHead& record, int under, const char* who,
            const PlayerRecord& player, const char* store, const char* boardMap = "", const char* profileMap = "")
{
    const int key = record.id & 1;
    // The mode by name can differ from key, the mode by id, when a record lies under the other
    // mode's key; the held sentence below tells the two apart.
    const int own = ModeOfRecord(record);
    switch (judgement.standing) {
    // Each case returns, so the closing sentence speaks only for the other standings, such as
    // kHeld.
    case RecordStanding::kTwoUnderKey: box.Add(kTwoUnderKey[key], {who, store, under}); return;
    case RecordStanding::kDamaged: box.Add(kUnreadBack[own], {who, store}); return;
    case RecordStanding::kOtherStage: SayOtherStage(box, judgement, record, who, player, boardMap, profileMap); return;
    case RecordStanding::kLeftBehind: box.Add(kLeftBehind[key], {who}); return;
    default: break;
    }
    // When name and key agree, the record is unfit for its own mode; otherwise it is said as lying
    // under the other mode's key, chosen by the mode of its name.
    box.Add(own == key ? kUnfit[key] : kUnderOtherMode[own], {who, store});
}

void Detail(char* out, size_t size, const char* store, const RecordHead& record, int under, int player,
            const PlayerRecord& profile)
{
    const int key = record.id & 1;
    // Stays empty for the adventure, so the line ends at the stage.
    char map[32] = "";
    if (key == 1)
        snprintf(map, sizeof map, " on map %d", profile.progress[1].gauntletMap);
    // Words the head does not carry are printed as 0 rather than read past wordCount.
    snprintf(out, size,
             "%s: %d record%s under key %d, the first \"%s\", screen %d, level %d, %d bytes; player %d (id %d), whose "
             "%s stands at %d%s",
             store, under, under == 1 ? "" : "s", record.id, record.name, record.wordCount > 0 ? record.words[0] : 0,
             record.wordCount > 1 ? record.words[1] : 0, record.size, player + 1, profile.id, ResumeModeWord(key),
             profile.progress[key].stage, map);
}

}  // namespace

int ModeOfRecord(const RecordHead& head)
{
    // The name decides first; a name of neither mode falls back to the key, so a record named "x"
    // under id 3 counts as gauntlet.
    return NamedFor(head, 0) ? 0 : NamedFor(head, 1) ? 1 : (head.id & 1);
}

const char* PlayerName(ProfileStore& profiles, int player, String& name)
{
    profiles.GetPlayerName(player, name);
    // A null or empty name is replaced by the unnamed-player word, so the box never names nobody.
    if (!name.CStr() || !*name.CStr()) {
        char unnamed[64];
        BoxWords(unnamed, sizeof unnamed, kUnnamedPlayer);
        name.Assign(unnamed);
    }
    return name.CStr();
}

void PlaceOfStage(char* out, size_t size, int mode, int32_t stage, const char* map)
{
    // The gauntlet is tested first and names its map only when one is given. The adventure shows
    // door and stage only within the stage range, the won end at the won stage, and any other
    // value (0 for a game never begun) as a bare stage.
    if (mode == 1 && map && *map)
        BoxWords(out, size, kAtLevelOnMap, {stage, map});
    else if (mode == 1)
        BoxWords(out, size, kAtLevel, {stage});
    else if (stage >= 1 && stage <= kAdventureStageCount)
        BoxWords(out, size, kAtDoorAndStage, {Adventure::DoorOfStage(stage), Adventure::StageInDoor(stage)});
    else if (stage == kAdventureWonStage)
        BoxWords(out, size, kAtTheWonEnd);
    else
        BoxWords(out, size, kAtStage, {stage});
}

WhatFollows FollowingTheProfile(const PlayerRecord& player, int mode)
{
    // The gauntlet always goes on from its map, whatever its level.
    if (mode == 1)
        return {GoingOn::kGauntletMap, kGoesOnFromGauntletMap};
    const int32_t stage = player.progress[0].stage;
    // The won stage is tested before the range, so it reaches the won statistics instead of the
    // menu.
    if (stage == kAdventureWonStage)
        return {GoingOn::kWonStatistics, kGoesOnToWonStatistics};
    if (stage < 1 || stage > kAdventureStageCount)
        return {GoingOn::kMenu, kGoesOnAtMenu};
    // At a door's first stage the door map comes first; deeper in a door the stage itself is
    // played.
    if (Adventure::IsFirstStageOfDoor(stage))
        return {GoingOn::kDoorMap, kGoesOnFromDoorMap};
    return {GoingOn::kStage, kGoesOnFromStage};
}

void SayHeldAtStart(const JudgedRecord& record, int under, ProfileStore& profiles, const char* storePath)
{
    // Unowned records (owner -1) and owners beyond the player slots are not told here.
    if (record.owner < 0 || record.owner >= kMaxPlayers)
        return;
    const ShownName store = StoreName(storePath);
    String name;
    const char* who = PlayerName(profiles, record.owner, name);
    const PlayerRecord& player = *profiles.GetPlayer(record.owner);
    const int key = record.head.id & 1;
    BoxSentences box;
    SayWhy(box, record.judgement, record.head, under, who, player, store.Name());
    // With two or more records under the key none of them is played; a single held one is given to
    // no game. Both files stay, Continue copies first, and the box ends with where the profile
    // goes on.
    box.Add(under > 1 ? kNonePlayed : kGivenToNone)
        .Add(kBothFilesKept, {store.Folder()})
        .Add(kContinueCopiesFirst[key], {store.Name()})
        .Add(FollowingTheProfile(player, key).said);
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record.head, under, record.owner, player);
    box.Tell(Telling::kOnce, line);
}

void SayUnowned(const UnownedSaves& found, ProfileStore& profiles, const char* storePath, const char* optionsKeptAs,
                const char* kept, const char* why, const AfterBox& after)
{
    // With nothing to tell, after runs at once so the caller's next step still happens.
    if (found.count <= 0 || found.player >= kMaxPlayers) {
        after.Run();
        return;
    }
    const ShownName store = StoreName(storePath);
    const RecordHead& record = found.first;
    const int mode = ModeOfRecord(record);
    const bool one = found.count == 1;
    BoxSentences box;
    // Where they are kept from now on: a copy of the store, or the store itself.
    const auto keptIn = [&] {
        if (kept && *kept)
            box.Add(kUnownedCopied[one ? 0 : 1], {store.Folder(), ShownName(kept).Name(), store.Name()});
        else
            box.Add(why).Add(kUnownedStay[one ? 0 : 1], {store.Name(), store.Folder()});
    };
    char line[kSaidBytes];
    // No player is in use: the box names the store and, where one was set aside, global.opt.
    if (found.player < 0) {
        snprintf(line, sizeof line, "%s: records under the keys of no player: %d, the first under key %d (\"%s\")",
                 store.Name(), found.count, record.id, record.name);
        // A global.opt set aside at this start is damaged: put back, it would be set aside again, so the
        // box says only where what the player saved is kept.
        if (optionsKeptAs && *optionsKeptAs) {
            const ShownName options(optionsKeptAs);
            if (one)
                box.Add(kUnownedOptionsSetAside[mode], {store.Name(), options.Name()});
            else
                box.Add(kSeveralUnownedOptionsSetAside, {found.count, store.Name(), options.Name()});
        } else if (one) {
            box.Add(kUnownedNoPlayer[mode], {store.Name()});
        } else {
            box.Add(kSeveralUnownedNoPlayer, {found.count, store.Name()});
        }
        keptIn();
        box.Tell(Telling::kOnce, line, after);
        return;
    }
    String name;
    const char* who = PlayerName(profiles, found.player, name);
    const PlayerRecord& player = *profiles.GetPlayer(found.player);
    // The nested conditional picks what the player in use holds: their own records, none of either
    // mode, or none of the record's mode.
    snprintf(line, sizeof line,
             "%s: player %d (id %d), whose adventure stands at stage %d and gauntlet at level %d, %s; records under "
             "the keys of no player: %d, the first under key %d (\"%s\")",
             store.Name(), found.player + 1, player.id, player.progress[0].stage, player.progress[1].stage,
             !found.playerHasNone ? "holds its own"
             : found.bothModes    ? "holds no record of either mode"
             : mode == 1          ? "holds no record of gauntlet"
                                  : "holds no record of adventure",
             found.count, record.id, record.name);
    if (one)
        box.Add(kUnowned[0][mode], {store.Name()});
    else if (found.bothModes)
        box.Add(kUnownedOfBoth, {found.count, store.Name()});
    else
        box.Add(kUnowned[1][mode], {found.count, store.Name()});
    // Whose they were cannot be told (a player's own with a key or id damaged, or a player's no longer
    // in global.opt): what is said is where they lie, and that the player in use has none where so.
    if (found.playerHasNone)
        box.Add(found.bothModes ? kInUseHasNeither : kInUseHasNone[mode], {who});
    keptIn();
    // The adventure past its first stage goes on without its record.
    const int32_t stage = player.progress[0].stage;
    // Example: playerHasNone, an adventure record, and stage 4 say the adventure goes on; stage 1
    // or a lone gauntlet record say the options are kept as they are.
    const bool goesOn = found.playerHasNone && (mode == 0 || found.bothModes) && stage > 1 &&
                        stage <= kAdventureWonStage;
    box.Add(goesOn ? kOptionsKeptAdventureGoesOn : kOptionsKeptAsTheyAre);
    box.Tell(Telling::kOnce, line, after);
}

void SayLetGo(const LetGoSaid& said, ProfileStore& profiles, const AfterBox& after)
{
    // Guards the dereferences of record and profile and the player index before anything is said.
    if (said.player < 0 || said.player >= kMaxPlayers || !said.record || !said.profile) {
        after.Run();
        return;
    }
    const RecordHead& record = *said.record;
    const PlayerRecord& profile = *said.profile;
    const ShownName store = StoreName(said.storePath);
    String name;
    const char* who = PlayerName(profiles, said.player, name);
    const int key = record.id & 1;
    // Index 0 or 1 into the singular and plural box texts.
    const int several = said.under > 1 ? 1 : 0;
    BoxSentences box;
    SayWhy(box, said.judgement, record, said.under, who, profile, store.Name(), said.boardMap, said.profileMap);
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record, said.under, said.player, profile);
    // A copy was kept, so the step went through and the box says what it replaced.
    if (said.kept && *said.kept) {
        const ShownName copy(said.kept);
        const std::initializer_list<FormatArg> storeKept{store.Name(), store.Folder(), copy.Name()};
        switch (said.step) {
        case LettingGo::kContinue:
            // An other-stage Continue plays the record on at its stage, and names the global.opt
            // copy too when the profile's stage was moved.
            if (said.judgement.standing == RecordStanding::kOtherStage) {
                if (said.optionsKept && *said.optionsKept)
                    box.Add(kStoreAndOptionsKept,
                            {store.Name(), store.Folder(), copy.Name(), ShownName(said.optionsKept).Name()});
                else
                    box.Add(kStoreKept, storeKept);
                // A saved board, or any gauntlet record, goes on from the board; an adventure
                // record that is not a board goes on from its temple.
                const bool board = record.wordCount >= 1 && record.words[0] == kScreenIdGameplay;
                box.Add(board || key == 1 ? kGoesOnFromSavedBoard[key] : kGoesOnFromSavedTemple);
            } else {
                // Any other standing on Continue is taken out of the store, and the profile's own
                // place follows.
                box.Add(kStoreKeptAndTakenOut[several], storeKept).Add(FollowingTheProfile(profile, key).said);
            }
            break;
        case LettingGo::kNewGame: box.Add(kNewGameReplaces[key][several]).Add(kStoreKept, storeKept); break;
        case LettingGo::kSave: box.Add(kSaveReplaces[several]).Add(kStoreKept, storeKept); break;
        case LettingGo::kPlayerRemoved: box.Add(kRemovedTakes[several]).Add(kStoreKept, storeKept); break;
        }
    } else {
        // No copy could be kept, and why says so: nothing of it is replaced.
        box.Add(said.why);
        switch (said.step) {
        // Without a copy, Continue plays nothing, and both files stay where they are.
        case LettingGo::kContinue: box.Add(kNotContinued[several]).Add(kBothFilesKept, {store.Folder()}); break;
        case LettingGo::kNewGame:
            box.Add(kNewGameWouldReplace[key][several]).Add(kBothFilesKept, {store.Folder()});
            break;
        case LettingGo::kSave:
        // A save or a removal without a copy leaves the store as it is.
        case LettingGo::kPlayerRemoved: box.Add(kKeptAsItIs, {store.Folder()}); break;
        }
    }
    // The answer to the player's step, each time it is taken.
    box.Tell(Telling::kEachTime, line, after);
}
