#include "game/app/save_matching.h"

#include <cstdio>
#include <cstring>

#include "engine/core/box_text.h"
#include "engine/core/file_failures.h"
#include "engine/core/set_aside.h"
#include "engine/core/strings.h"
#include "engine/core/tell_player.h"
#include "game/app/game_app.h"
#include "game/app/profile_store.h"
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
    else
        snprintf(out, size, "stage %d", stage);
}

// Why the record is let go, in the player's words, naming the player and the record by its own name.
void SayWhy(char* out, size_t size, RecordStanding standing, const RecordHead& record, int under, const char* who,
            const PlayerRecord& player, const char* store)
{
    const int key = record.id & 1;
    const int own = ModeOfRecord(record);
    switch (standing) {
    case RecordStanding::kTwoUnderKey:
        snprintf(out, size,
                 "%s's saved %s could not be matched: %s holds %d saved games under that player's name for the %s, "
                 "which the game never writes, so one of them may be another player's",
                 who, ResumeModeWord(key), store, under, ResumeModeWord(key));
        return;
    case RecordStanding::kDamaged:
        snprintf(out, size, "the saved %s of %s could not be read back from %s", ResumeModeWord(own), who, store);
        return;
    case RecordStanding::kAhead: {
        char saved[32], profile[32];
        DoorAndStage(saved, sizeof saved, record.wordCount > 1 ? record.words[1] : 0);
        DoorAndStage(profile, sizeof profile, player.progress[0].stage);
        snprintf(out, size,
                 "%s's saved adventure is further on than the profile in global.opt: its board stands at %s, the "
                 "profile at %s, as a game stopped before it wrote its profile leaves it",
                 who, saved, profile);
        return;
    }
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

const char* ResumeRecordName(int mode)
{
    return mode == 1 ? "Gauntlet Save" : "Adventure Save";
}

const char* ResumeModeWord(int mode)
{
    return mode == 1 ? "gauntlet" : "adventure";
}

int ModeOfRecord(const RecordHead& head)
{
    return NamedFor(head, 0) ? 0 : NamedFor(head, 1) ? 1 : (head.id & 1);
}

bool GoesOnFromProfile(const PlayerRecord& player, int mode)
{
    const int32_t stage = player.progress[0].stage;
    return mode == 1 || (stage >= 1 && stage <= kAdventureStageCount);
}

const char* GoesOnWithout(const PlayerRecord& player, int mode)
{
    if (mode == 1)
        return "the gauntlet goes on from its map";
    if (!GoesOnFromProfile(player, mode))
        return "you are back at the menu, where a new adventure can be begun";
    return Adventure::IsFirstStageOfDoor(player.progress[0].stage) ? "the adventure goes on from its map, at the stage reached"
                                                                   : "the adventure goes on from the stage reached";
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
    SayWhy(why, sizeof why, record.standing, record.head, under, who, player, store.Name());
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record.head, under, record.owner, player);
    TellPlayerHow(Telling::kOnce, line,
                  "%s%s. Both files are kept as they are in the folder %s; Continue in the %s "
                  "first keeps a copy of %s, then %s.",
                  why, under > 1 ? " and none is played as that player's" : ", so it cannot be given to anyone",
                  store.Folder(), ResumeModeWord(key),
                  store.Name(), GoesOnWithout(player, key));
}

void SayUnowned(const UnownedSaves& found, ProfileStore& profiles, const char* storePath, const char* optionsKeptAs,
                const char* kept, const char* why)
{
    if (found.count <= 0 || found.player >= kMaxPlayers)
        return;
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
        if (optionsKeptAs && *optionsKeptAs) {
            ShownName options(optionsKeptAs);
            if (kept && *kept)
                TellPlayerHow(Telling::kOnce, line,
                              "%s under no player's name: global.opt, which holds %s, could not be read and is kept in "
                              "the folder %s as %s. %s kept for %s there as %s, a copy of %s, and taken out of it; put "
                              "both copies back, as global.opt and as %s, to continue %s.",
                              games, one ? "its player" : "their players", store.Folder(), options.Name(),
                              one ? "It is" : "They are", one ? "that player" : "those players", ShownName(kept).Name(),
                              store.Name(), store.Name(), one ? "it" : "them");
            else
                TellPlayerHow(Telling::kOnce, line,
                              "%s under no player's name: global.opt, which holds %s, could not be read and is kept in "
                              "the folder %s as %s. %s kept for %s in %s; put that copy back as global.opt to continue "
                              "%s.",
                              games, one ? "its player" : "their players", store.Folder(), options.Name(),
                              one ? "The saved game is" : "The saved games are", one ? "that player" : "those players",
                              store.Name(), one ? "it" : "them");
        } else {
            TellPlayerHow(Telling::kOnce, line,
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
                        stage <= kAdventureStageCount;
    TellPlayerHow(Telling::kOnce, line, "%s %s; global.opt is kept as it is%s.", what, keptIn,
                  goesOn ? ", and Continue in the adventure goes on from the stage reached" : "");
}

void SayLetGo(LettingGo step, RecordStanding standing, const RecordHead& record, int under, ProfileStore& profiles,
              int player, const PlayerRecord& profile, const char* storePath, const char* kept, const char* why)
{
    if (player < 0 || player >= kMaxPlayers)
        return;
    const ShownName store = StoreName(storePath);
    String name;
    const char* who = PlayerName(profiles, player, name);
    const int key = record.id & 1;
    char said[kSaidBytes / 2];
    SayWhy(said, sizeof said, standing, record, under, who, profile, store.Name());
    char line[kSaidBytes];
    Detail(line, sizeof line, store.Name(), record, under, player, profile);
    const char* them = under > 1 ? "them" : "it";
    // The answer to the player's step, each time it is taken.
    if (standing == RecordStanding::kDamaged && step == LettingGo::kContinue) {
        const char* in = store.Folder()[0] ? " in the folder " : "";
        if (kept && *kept)
            TellPlayerHow(Telling::kEachTime, line, "%s%s%s, and is removed; the file as it was is kept there as %s; %s.",
                          said, in, store.Folder(), ShownName(kept).Name(), GoesOnWithout(profile, key));
        else
            TellPlayerHow(Telling::kEachTime, line,
                          "%s%s%s. It is left there as it is, since %s; it cannot be continued.", said, in,
                          store.Folder(), why ? why : "");
        return;
    }
    if (kept && *kept) {
        const ShownName copy(kept);
        switch (step) {
        case LettingGo::kContinue:
            if (standing == RecordStanding::kAhead)
                TellPlayerHow(Telling::kEachTime, line,
                              "%s. %s as it was is kept in the folder %s as %s, and the adventure goes on from the "
                              "saved board.",
                              said, store.Name(), store.Folder(), copy.Name());
            else
                TellPlayerHow(Telling::kEachTime, line,
                              "%s. %s as it was is kept in the folder %s as %s, and %s taken out of it; %s.", said,
                              store.Name(), store.Folder(), copy.Name(), under > 1 ? "they are" : "the saved game is",
                              GoesOnWithout(profile, key));
            return;
        case LettingGo::kNewGame:
            TellPlayerHow(Telling::kEachTime, line,
                          "%s, and a new %s replaces %s: %s as it was is kept in the folder %s as %s.", said,
                          ResumeModeWord(key), them, store.Name(), store.Folder(), copy.Name());
            return;
        case LettingGo::kSave:
        case LettingGo::kPlayerRemoved:
            TellPlayerHow(Telling::kEachTime, line, "%s, and %s %s: %s as it was is kept in the folder %s as %s.", said,
                          step == LettingGo::kSave ? "the game's save replaces" : "the player removed takes", them,
                          store.Name(), store.Folder(), copy.Name());
            return;
        }
    }
    switch (step) {
    case LettingGo::kContinue:
        TellPlayerHow(Telling::kEachTime, line,
                      "%s, and it cannot be continued: %s, so nothing of %s is replaced. Both files are kept as they "
                      "are in the folder %s.",
                      said, why ? why : "", them, store.Folder());
        return;
    case LettingGo::kNewGame:
        TellPlayerHow(Telling::kEachTime, line,
                      "%s, and a new %s would replace %s, but %s: nothing of %s is replaced, and both files are kept "
                      "as they are in the folder %s.",
                      said, ResumeModeWord(key), them, why ? why : "", them, store.Folder());
        return;
    case LettingGo::kSave:
    case LettingGo::kPlayerRemoved:
        TellPlayerHow(Telling::kEachTime, line, "%s, and it is kept as it is in the folder %s: %s.", said,
                      store.Folder(), why ? why : "");
        return;
    }
}

namespace {

// Without changing which player is in use, as asking the store for the current player may.
int32_t IdOfPlayerInUse(ProfileStore& profiles)
{
    const int current = profiles.GetCurrentIndex();
    return current >= 0 && current < profiles.GetPlayerCount() ? profiles.GetPlayer(current)->id : -1;
}

// The records under no player's key in the modes the player in use holds none of; any record at all
// where global.opt holds no player in use.
UnownedSaves FindUnowned(const SavesJudged& judged, ProfileStore& profiles)
{
    UnownedSaves found;
    const int players = profiles.GetPlayerCount();
    const int current = profiles.GetCurrentIndex() >= 0 && profiles.GetCurrentIndex() < players &&
                                profiles.GetCurrentIndex() < kMaxPlayers
                            ? profiles.GetCurrentIndex()
                            : -1;
    bool lacks[2] = {current < 0, current < 0};
    for (int mode : {0, 1}) {
        const int32_t key = current >= 0 ? GameApp::ResumeKey(profiles.GetPlayer(current)->id, mode) : -1;
        lacks[mode] = lacks[mode] || (key >= 0 && !judged.Under(key));
    }
    bool seen[2] = {};
    for (int i = 0; i < judged.count; ++i) {
        const JudgedRecord& record = judged.records[i];
        if (record.standing != RecordStanding::kUnowned)
            continue;
        if (found.count == 0)
            found.first = record.head;
        found.keys[found.count++] = record.head.id;
        seen[ModeOfRecord(record.head)] = true;
    }
    found.bothModes = seen[0] && seen[1];
    found.playerHasNone = (!seen[0] || lacks[0]) && (!seen[1] || lacks[1]);
    found.player = found.count > 0 ? current : -1;
    return found;
}

}  // namespace

void GameApp::MatchSavesToPlayers(bool atStart)
{
    ProfileStore* profiles = GetProfiles();
    if (!profiles || !resumeStore_)
        return;
    const SavesJudged judged = JudgeTheSaves(!atStart);
    const char* path = resumeStore_->GetPath().CStr();
    const int current = profiles->GetCurrentIndex();
    judgedPlayer_ = current;
    judgedPlayerId_ = IdOfPlayerInUse(*profiles);
    // Two records under one key first: the store is damaged whoever continues next. Then the first
    // record that does not fit its player, the player in use's first; a player put in use later hears
    // only of their own.
    const JudgedRecord* held = nullptr;
    for (int i = 0; i < judged.count; ++i) {
        const JudgedRecord& record = judged.records[i];
        const bool theirs = record.owner == current;
        if (record.standing == RecordStanding::kTwoUnderKey && (atStart || theirs) &&
            judged.Under(record.head.id) == &record)
            SayHeldAtStart(record, judged.CountUnder(record.head.id), *profiles, path);
        if (record.standing == RecordStanding::kHeld && (atStart || theirs) &&
            (!held || (theirs && held->owner != current)))
            held = &record;
    }
    if (held)
        SayHeldAtStart(*held, 1, *profiles, path);
    unowned_ = FindUnowned(judged, *profiles);
    // Said where the player sees it: at the start once the menu stands, so a start that fails writes
    // nothing; at once for a player put in use.
    if (!atStart)
        LetGoOfUnowned();
}

// The records under no player's key are said once: a copy of the store keeps them, and they are
// taken out of it, so the next start is silent; where no copy can be made they stay, said again.
void GameApp::LetGoOfUnowned()
{
    ProfileStore* profiles = GetProfiles();
    UnownedSaves found = unowned_;
    unowned_ = UnownedSaves();
    if (!profiles || !resumeStore_ || found.count <= 0)
        return;
    const char* path = resumeStore_->GetPath().CStr();
    char kept[MAX_PATH] = "";
    char why[2 * MAX_PATH] = "";
    if (Outcome copy = CopyAside(path, kept, sizeof kept); copy.failed()) {
        kept[0] = '\0';
        snprintf(why, sizeof why, "no copy of it could be kept (%s)", copy.Reason());
    }
    // One that cannot be taken out stays in the store too, said again at the next start.
    for (int i = 0; kept[0] && i < found.count; ++i)
        resumeStore_->DeleteRecord(found.keys[i]);
    SayUnowned(found, *profiles, path, OptionsKeptAs().CStr(), kept, why);
}

void GameApp::JudgePlayerInUse()
{
    ProfileStore* profiles = GetProfiles();
    if (profiles && (profiles->GetCurrentIndex() != judgedPlayer_ || IdOfPlayerInUse(*profiles) != judgedPlayerId_))
        MatchSavesToPlayers(false);
}
