#include "game/app/save_matching.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/box_text.h"
#include "engine/core/record_store.h"
#include "engine/core/file_failures.h"
#include "engine/core/strings.h"
#include "game/app/game_app.h"
#include "game/tables/progression.h"

namespace {

bool NamedFor(const RecordHead& head, int mode)
{
    return strcmp(head.name, ResumeRecordName(mode)) == 0;
}

// By its name as the game writes it; a name of neither kind leaves the key's own mode.
int ModeOfRecord(const RecordHead& head)
{
    return NamedFor(head, 0) ? 0 : NamedFor(head, 1) ? 1 : (head.id & 1);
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
// reading that Continue does, which removes what it cannot read.
bool Fits(const PlayerRecord& player, int mode, const RecordHead& head)
{
    if ((NamedFor(head, 0) || NamedFor(head, 1)) && !NamedFor(head, mode))
        return false;
    if (head.wordCount < 1)
        return true;
    const int32_t screen = head.words[0];
    if (mode == 0 ? screen == kScreenIdGauntletMap : IsAdventureScreen(screen))
        return false;
    const int32_t level = head.words[1];
    if (screen != kScreenIdGameplay || head.wordCount < 2 || level < 1 || (mode == 0 && level > kAdventureStageCount))
        return true;
    // An adventure's board is saved at its profile's stage, and only passed boards are left behind;
    // a gauntlet's board moves ahead of its profile between the two saves, but only once it began.
    const int32_t stage = player.progress[mode].stage;
    return mode == 0 ? level <= stage : stage >= 1;
}

bool HoldsAGame(const RecordHead* heads, int count, int32_t key)
{
    for (int i = 0; i < count; ++i) {
        if (heads[i].id == key && heads[i].wordCount > 0 && heads[i].words[0] != 0)
            return true;
    }
    return false;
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

bool UnmatchedSaves::Holds(int32_t key) const
{
    return std::find(held, held + heldCount, key) != held + heldCount;
}

void UnmatchedSaves::Release(int32_t key)
{
    heldCount = static_cast<int>(std::remove(held, held + heldCount, key) - held);
}

UnmatchedSaves FindUnmatchedSaves(ProfileStore& profiles, const RecordHead* heads, int count)
{
    UnmatchedSaves found;
    const int players = std::clamp(profiles.GetPlayerCount(), 0, kMaxPlayers);
    const int current = profiles.GetCurrentIndex() < players ? profiles.GetCurrentIndex() : -1;
    const RecordHead* unowned = nullptr;
    for (int i = 0; heads && i < count; ++i) {
        const RecordHead& head = heads[i];
        const int owner = OwnerOf(profiles, players, head.id);
        if (owner < 0) {
            if (!unowned && ModeOfRecord(head) == 0)
                unowned = &head;
            continue;
        }
        if (Fits(*profiles.GetPlayer(owner), head.id & 1, head))
            continue;
        if (found.heldCount < static_cast<int>(std::size(found.held)) && !found.Holds(head.id))
            found.held[found.heldCount++] = head.id;
        // The current player's is the one named.
        if (found.kind == UnmatchedSaves::Kind::kNone || (owner == current && found.player != current)) {
            found.kind = UnmatchedSaves::Kind::kUnfit;
            found.player = owner;
            found.mode = head.id & 1;
            found.record = head;
        }
    }
    if (current < 0 || !unowned || (found.kind != UnmatchedSaves::Kind::kNone && found.player == current))
        return found;
    const PlayerRecord& player = *profiles.GetPlayer(current);
    const int32_t stage = player.progress[0].stage;
    const int32_t key = GameApp::ResumeKey(player.id, 0);
    if (stage > 1 && stage <= kAdventureStageCount && key >= 0 && !HoldsAGame(heads, count, key)) {
        found.kind = UnmatchedSaves::Kind::kUnderNoPlayer;
        found.player = current;
        found.mode = 0;
        found.record = *unowned;
    }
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
    SayUnmatchedSaves(unmatched_, *profiles, path, true);
}

void SayUnmatchedSaves(const UnmatchedSaves& found, ProfileStore& profiles, const char* storePath, bool atStart)
{
    if (found.kind == UnmatchedSaves::Kind::kNone || found.player < 0 || found.player >= kMaxPlayers)
        return;
    String name;
    profiles.GetPlayerName(found.player, name);
    const char* who = name.CStr() && *name.CStr() ? name.CStr() : "the player";
    const PlayerRecord& player = *profiles.GetPlayer(found.player);
    ShownName store(storePath && *storePath ? storePath : "saveresume.dat");
    const RecordHead& record = found.record;
    const Telling how = atStart ? Telling::kOnce : Telling::kEachTime;
    char line[kSaidBytes];
    if (found.kind == UnmatchedSaves::Kind::kUnderNoPlayer) {
        snprintf(line, sizeof line,
                 "%s: no saved game under key %d of player %d (id %d), whose adventure stands at stage %d, while "
                 "the record under key %d (\"%s\") belongs to no player",
                 store.Name(), GameApp::ResumeKey(player.id, 0), found.player + 1, player.id, player.progress[0].stage,
                 record.id, record.name);
        TellPlayerHow(how, atStart ? line : nullptr,
                      "%s's saved adventure could not be matched: %s holds none under that player, but one under no "
                      "player's name, which it cannot give to anyone. Both %s and global.opt are kept as they are in "
                      "the folder %s; Continue goes on from the stage %s reached.",
                      who, store.Name(), store.Name(), store.Folder(), who);
    } else {
        snprintf(line, sizeof line,
                 "%s: the record under key %d (\"%s\", screen %d, level %d) does not fit player %d (id %d), whose %s "
                 "stands at %d",
                 store.Name(), record.id, record.name, record.wordCount > 0 ? record.words[0] : 0,
                 record.wordCount > 1 ? record.words[1] : 0, found.player + 1, player.id, ResumeModeWord(found.mode),
                 player.progress[found.mode].stage);
        TellPlayerHow(how, atStart ? line : nullptr,
                      "%s's saved %s could not be matched: the one %s holds under that player does not fit that "
                      "player's %s in global.opt, so it cannot be given to anyone. Both files are kept as they are in "
                      "the folder %s; it is not continued, and only a new %s would replace it.",
                      who, ResumeModeWord(found.mode), store.Name(), ResumeModeWord(found.mode), store.Folder(),
                      ResumeModeWord(found.mode));
    }
}
