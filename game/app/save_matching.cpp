#include "game/app/save_matching.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/box_text.h"
#include "engine/core/record_store.h"
#include "engine/core/file_failures.h"
#include "engine/core/strings.h"
#include "game/app/game_app.h"
#include "game/play/difficulty.h"
#include "game/tables/progression.h"

namespace {

bool NamedFor(const RecordHead& head, int mode)
{
    return strcmp(head.name, ResumeRecordName(mode)) == 0;
}

bool IsAdventureScreen(int32_t screen)
{
    return screen == kScreenIdAdventureMap || screen == kScreenIdStageComplete || screen == kScreenIdTempleComplete ||
           screen == kScreenIdEnd;
}

// The index of the player in use whose key of the key's mode it is, or -1.
int OwnerOf(ProfileStore& profiles, int players, int32_t key)
{
    for (int i = 0; i < players; ++i) {
        if (key >= 0 && GameApp::ResumeKey(profiles.GetPlayer(i)->id, key & 1) == key)
            return i;
    }
    return -1;
}

// Whether a record under the player's key of the mode could be that player's game of it. What the
// first words cannot tell (a record too short, a screen or level no game writes) is left to the
// reading that Continue does, which keeps a copy of what it cannot read.
bool Fits(const PlayerRecord& player, int mode, const RecordHead& head)
{
    if ((NamedFor(head, 0) || NamedFor(head, 1)) && !NamedFor(head, mode))
        return false;
    if (head.wordCount < 1)
        return true;
    const int32_t screen = head.words[0];
    if (mode == 0 ? screen == kScreenIdGauntletMap : IsAdventureScreen(screen))
        return false;
    // A gauntlet's board is played on the map its profile names: a map word outside the tables
    // leaves it none, and no file of the packs is at fault.
    if (mode == 1 && screen == kScreenIdGameplay && CurrentLevelMap(true, player.progress[1]) < 0)
        return false;
    const int32_t level = head.words[1];
    if (screen != kScreenIdGameplay || head.wordCount < 2 || level < 1 || (mode == 0 && level > kAdventureStageCount))
        return true;
    // An adventure's board is saved at its profile's stage, and only passed boards are left behind;
    // a gauntlet's board moves ahead of its profile between the two saves, but only once it began.
    const int32_t stage = player.progress[mode].stage;
    return mode == 0 ? level <= stage : stage >= 1;
}

bool HoldsARecord(const RecordHead* heads, int count, int32_t key)
{
    for (int i = 0; i < count; ++i) {
        if (heads[i].id == key)
            return true;
    }
    return false;
}

const char* PlayerName(ProfileStore& profiles, int player, String& name)
{
    profiles.GetPlayerName(player, name);
    return name.CStr() && *name.CStr() ? name.CStr() : "the player";
}

// How the player's game of the mode goes on once its record that did not fit is taken out.
const char* GoesOnWithout(const PlayerRecord& player, int mode)
{
    if (mode == 1)
        return "the gauntlet goes on from its map";
    const int32_t stage = player.progress[0].stage;
    return stage >= 1 && stage <= kAdventureStageCount ? "the adventure goes on from the stage reached"
                                                        : "a new adventure can be begun";
}

// "<who>'s saved <its mode> could not be matched: <why it does not fit>", by the record's own name
// and the mode of the key it lies under.
void SayWhyUnfit(char* out, size_t size, const RecordHead& record, const char* who, const char* store)
{
    const int key = record.id & 1;
    const int own = ModeOfRecord(record);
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

void DetailOfUnfit(char* out, size_t size, const char* store, const RecordHead& record, int player,
                   const PlayerRecord& profile)
{
    const int key = record.id & 1;
    char map[32] = "";
    if (key == 1)
        snprintf(map, sizeof map, " on map %d", profile.progress[1].gauntletMap);
    snprintf(out, size,
             "%s: the record under key %d (\"%s\", screen %d, level %d, %d bytes) does not fit player %d (id %d), "
             "whose %s stands at %d%s",
             store, record.id, record.name, record.wordCount > 0 ? record.words[0] : 0,
             record.wordCount > 1 ? record.words[1] : 0, record.size, player + 1, profile.id, ResumeModeWord(key),
             profile.progress[key].stage, map);
}

void SayUnfitAtStart(const UnmatchedSaves& found, ProfileStore& profiles, const ShownName& store)
{
    String name;
    const char* who = PlayerName(profiles, found.unfitPlayer, name);
    const PlayerRecord& player = *profiles.GetPlayer(found.unfitPlayer);
    const int key = found.unfit.id & 1;
    char why[kSaidBytes / 2];
    SayWhyUnfit(why, sizeof why, found.unfit, who, store.Name());
    char line[kSaidBytes];
    DetailOfUnfit(line, sizeof line, store.Name(), found.unfit, found.unfitPlayer, player);
    TellPlayerHow(Telling::kOnce, line,
                  "%s, so it cannot be given to anyone. Both files are kept as they are in the folder %s; Continue "
                  "in the %s first keeps a copy of %s, then %s.",
                  why, store.Folder(), ResumeModeWord(key), store.Name(), GoesOnWithout(player, key));
}

void SayUnownedAtStart(const UnmatchedSaves& found, ProfileStore& profiles, const ShownName& store,
                       const char* optionsKeptAs)
{
    const RecordHead& record = found.unowned;
    const int mode = ModeOfRecord(record);
    const bool one = found.unownedCount == 1;
    char line[kSaidBytes];
    if (found.unownedPlayer < 0) {
        snprintf(line, sizeof line, "%s: records under the keys of no player: %d, the first under key %d (\"%s\")",
                 store.Name(), found.unownedCount, record.id, record.name);
        char games[64];
        if (one)
            snprintf(games, sizeof games, "A saved %s in %s lies", ResumeModeWord(mode), store.Name());
        else
            snprintf(games, sizeof games, "%d saved games in %s lie", found.unownedCount, store.Name());
        if (optionsKeptAs && *optionsKeptAs) {
            ShownName kept(optionsKeptAs);
            TellPlayerHow(Telling::kOnce, line,
                          "%s under no player's name: global.opt, which holds %s, could not be read and is kept in the "
                          "folder %s as %s. %s kept for %s in %s as %s; put that copy back as global.opt to continue "
                          "%s.",
                          games, one ? "its player" : "their players", store.Folder(), kept.Name(),
                          one ? "The saved game is" : "The saved games are", one ? "that player" : "those players",
                          store.Name(), one ? "it is" : "they are", one ? "it" : "them");
        } else {
            TellPlayerHow(Telling::kOnce, line,
                          "%s under no player's name, and there is no player in use to give %s to: %s is kept as it "
                          "is in the folder %s.",
                          games, one ? "it" : "them", store.Name(), store.Folder());
        }
        return;
    }
    String name;
    const char* who = PlayerName(profiles, found.unownedPlayer, name);
    const PlayerRecord& player = *profiles.GetPlayer(found.unownedPlayer);
    snprintf(line, sizeof line,
             "%s: player %d (id %d), whose adventure stands at stage %d and gauntlet at level %d, holds no record of "
             "%s; records of it under the keys of no player: %d, the first under key %d (\"%s\")",
             store.Name(), found.unownedPlayer + 1, player.id, player.progress[0].stage, player.progress[1].stage,
             found.unownedBothModes ? "either mode" : ResumeModeWord(mode), found.unownedCount, record.id,
             record.name);
    // Whose they were cannot be told (the player's own with a key damaged, or a player's no longer
    // in global.opt): what is said is where they lie and that the player in use has none.
    char what[kSaidBytes / 4];
    if (one)
        snprintf(what, sizeof what, "A saved %s in %s could not be matched: it lies under no player's name, while %s, "
                 "the player in use, has none, so it cannot be given to anyone.", ResumeModeWord(mode), store.Name(), who);
    else if (!found.unownedBothModes)
        snprintf(what, sizeof what, "%d saved %ss in %s could not be matched: they lie under no player's name, while "
                 "%s, the player in use, has none, so they cannot be given to anyone.", found.unownedCount,
                 ResumeModeWord(mode), store.Name(), who);
    else
        snprintf(what, sizeof what, "%d saved games in %s could not be matched, an adventure and a gauntlet among "
                 "them: they lie under no player's name, while %s, the player in use, has neither, so they cannot be "
                 "given to anyone.", found.unownedCount, store.Name(), who);
    // The adventure past its first stage goes on without its record.
    const int32_t stage = player.progress[0].stage;
    const bool goesOn = (mode == 0 || found.unownedBothModes) && stage > 1 && stage <= kAdventureStageCount;
    TellPlayerHow(Telling::kOnce, line, "%s Both %s and global.opt are kept as they are in the folder %s%s.", what,
                  store.Name(), store.Folder(), goesOn ? "; Continue in the adventure goes on from the stage reached" : "");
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

bool UnmatchedSaves::Holds(int32_t key) const
{
    return Held(key) != nullptr;
}

const RecordHead* UnmatchedSaves::Held(int32_t key) const
{
    for (int i = 0; i < heldCount; ++i) {
        if (held[i].id == key)
            return &held[i];
    }
    return nullptr;
}

void UnmatchedSaves::Release(int32_t key)
{
    int kept = 0;
    for (int i = 0; i < heldCount; ++i) {
        if (held[i].id != key)
            held[kept++] = held[i];
    }
    heldCount = kept;
}

UnmatchedSaves FindUnmatchedSaves(ProfileStore& profiles, const RecordHead* heads, int count)
{
    UnmatchedSaves found;
    if (!heads)
        return found;
    const int players = std::clamp(profiles.GetPlayerCount(), 0, kMaxPlayers);
    const int current = profiles.GetCurrentIndex() >= 0 && profiles.GetCurrentIndex() < players
                            ? profiles.GetCurrentIndex()
                            : -1;
    // The modes the current player holds no record of; without a player, every record is no one's.
    bool lacks[2] = {current < 0, current < 0};
    for (int mode : {0, 1}) {
        const int32_t key = current >= 0 ? GameApp::ResumeKey(profiles.GetPlayer(current)->id, mode) : -1;
        if (current >= 0 && key >= 0 && !HoldsARecord(heads, count, key))
            lacks[mode] = true;
    }
    bool seen[2] = {};
    for (int i = 0; i < count; ++i) {
        const RecordHead& head = heads[i];
        const int owner = OwnerOf(profiles, players, head.id);
        if (owner < 0) {
            const int mode = ModeOfRecord(head);
            if (!lacks[mode])
                continue;
            if (found.unownedCount++ == 0)
                found.unowned = head;
            seen[mode] = true;
            continue;
        }
        if (Fits(*profiles.GetPlayer(owner), head.id & 1, head))
            continue;
        if (found.heldCount < static_cast<int>(std::size(found.held)) && !found.Holds(head.id))
            found.held[found.heldCount++] = head;
        // The current player's is the one said.
        if (found.unfitPlayer < 0 || (owner == current && found.unfitPlayer != current)) {
            found.unfitPlayer = owner;
            found.unfit = head;
        }
    }
    found.unownedBothModes = seen[0] && seen[1];
    found.unownedPlayer = found.unownedCount > 0 ? current : -1;
    return found;
}

void GameApp::MatchSavesToPlayers()
{
    unmatched_ = UnmatchedSaves();
    ProfileStore* profiles = GetProfiles();
    if (!profiles || !resumeStore_)
        return;
    const char* path = resumeStore_->GetPath().CStr();
    RecordHead heads[kMaxRecords];
    const int records = ReadRecordHeads(this, path, heads, kMaxRecords);
    if (records <= 0)
        return;
    unmatched_ = FindUnmatchedSaves(*profiles, heads, records);
    SayUnmatchedSaves(unmatched_, *profiles, path, OptionsKeptAs().CStr());
}

void SayUnmatchedSaves(const UnmatchedSaves& found, ProfileStore& profiles, const char* storePath,
                       const char* optionsKeptAs)
{
    ShownName store(storePath && *storePath ? storePath : "saveresume.dat");
    if (found.unfitPlayer >= 0 && found.unfitPlayer < kMaxPlayers)
        SayUnfitAtStart(found, profiles, store);
    if (found.unownedCount > 0 && found.unownedPlayer < kMaxPlayers)
        SayUnownedAtStart(found, profiles, store, optionsKeptAs);
}

void SayHeldLetGo(LettingGo step, const RecordHead& record, ProfileStore& profiles, int player, const char* storePath,
                  const char* kept, const char* why)
{
    if (player < 0 || player >= kMaxPlayers)
        return;
    ShownName store(storePath && *storePath ? storePath : "saveresume.dat");
    String name;
    const char* who = PlayerName(profiles, player, name);
    const PlayerRecord& profile = *profiles.GetPlayer(player);
    const int key = record.id & 1;
    char said[kSaidBytes / 2];
    SayWhyUnfit(said, sizeof said, record, who, store.Name());
    char line[kSaidBytes];
    DetailOfUnfit(line, sizeof line, store.Name(), record, player, profile);
    // The answer to the player's step, each time it is taken.
    if (kept && *kept) {
        ShownName copy(kept);
        if (step == LettingGo::kContinue)
            TellPlayerHow(Telling::kEachTime, line,
                          "%s. %s as it was is kept in the folder %s as %s, and the saved game is taken out of it; "
                          "%s.",
                          said, store.Name(), store.Folder(), copy.Name(), GoesOnWithout(profile, key));
        else
            TellPlayerHow(Telling::kEachTime, line,
                          "%s, and a new %s replaces it: %s as it was is kept in the folder %s as %s.", said,
                          ResumeModeWord(key), store.Name(), store.Folder(), copy.Name());
        return;
    }
    if (step == LettingGo::kContinue)
        TellPlayerHow(Telling::kEachTime, line,
                      "%s, and it cannot be continued: %s, so nothing of it is replaced. Both files are kept as they "
                      "are in the folder %s.",
                      said, why ? why : "", store.Folder());
    else
        TellPlayerHow(Telling::kEachTime, line,
                      "%s, and a new %s would replace it, but %s: nothing of it is replaced, and both files are kept "
                      "as they are in the folder %s.",
                      said, ResumeModeWord(key), why ? why : "", store.Folder());
}
