#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/application.h"
#include "engine/core/file_failures.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/record_heads.h"
#include "engine/core/record_store.h"
#include "engine/core/set_aside.h"
#include "game/app/game_app.h"
#include "game/app/game_screen.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/app/saved_screens.h"
#include "game/play/gameplay_screen.h"
#include "game/tables/progression.h"

// Resume records in saveresume.dat: one per player and mode, keyed id * 2 + mode, holding the id
// of the screen that existed and that screen's own state.

namespace {

constexpr int32_t kResumeCapacity = 50000;

int SlotOfScreenId(int id)
{
    const SavedScreen* screen = FindSavedScreen(id);
    return screen ? screen->slot : -1;
}

PlayerRecord* ExistingPlayer(ProfileStore* profiles)
{
    if (!profiles || profiles->GetPlayerCount() <= 0)
        return nullptr;
    PlayerRecord* player = profiles->CurrentPlayer();
    return player && player->id >= 0 ? player : nullptr;
}

// The head of a record as a stream holds it, for its judgement: its size and first words.
RecordHead HeadOfStream(Stream* stream)
{
    RecordHead head;
    head.size = stream->GetSize();
    const int32_t at = stream->Tell();
    while (head.wordCount < kRecordHeadWords && stream->ReadInt32(&head.words[head.wordCount]) == 4)
        ++head.wordCount;
    stream->Seek(at, kSeekStart);
    return head;
}

}  // namespace

int GameApp::CurrentResumeKey(int mode)
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    return player ? ResumeKey(player->id, mode) : -1;
}

// The first slot in the writer's order that holds a screen decides. Each screen keeps the record
// of its own mode: the gauntlet map is shown without changing the player's mode.
GameScreen* GameApp::FindScreenToSave(int& id, int& mode)
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    if (GameScreen* gameplay = AsGameScreen(screens_[kSlotGameplay])) {
        if (!gameplay->CanSaveLevel() || !player)
            return nullptr;
        id = kScreenIdGameplay;
        mode = player->mode == 1 ? 1 : 0;
        return gameplay;
    }
    if (GameScreen* map = AsGameScreen(screens_[kSlotAdventureMap])) {
        if (!player || player->progress[0].stage == 1)
            return nullptr;
        id = kScreenIdAdventureMap;
        mode = 0;
        return map;
    }
    // The other screens keep the record of the mode they belong to.
    for (const SavedScreen& other : SavedScreens()) {
        if (other.mode < 0 || other.id == kScreenIdAdventureMap)
            continue;
        if (GameScreen* screen = AsGameScreen(screens_[other.slot])) {
            id = other.id;
            mode = other.mode;
            return screen;
        }
    }
    return nullptr;
}

bool GameApp::SaveResumeState()
{
    if (HasStartFailed())
        return false;
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    bool written = WriteResumeRecord(player ? player->mode : 0);
    // The records assume the progress in global.opt: a program killed later must not lose it.
    SaveOptions();
    return written;
}

bool GameApp::WriteResumeRecord(int)
{
    int id = 0, mode = 0;
    GameScreen* screen = FindScreenToSave(id, mode);
    int key = screen ? CurrentResumeKey(mode) : -1;
    if (!screen || key < 0)
        return true;
    if (!resumeStore_)
        return false;
    // Continue and a new game, the ways into a mode, let go of what stands in its key first; a
    // record still there that needs a copy goes the same way, or nothing is written over it.
    if (NeedsCopy(JudgeTheSaves().Of(key)) && !TakeOut(key, LettingGo::kSave))
        return false;
    std::unique_ptr<PackMemoryFile> stream(CreatePackMemoryFile());
    if (!stream)
        return false;
    return stream->Allocate(kResumeCapacity) && stream->WriteInt32(id) == 4 && screen->Serialize(stream.get(), true) &&
           resumeStore_->WriteRecord(key, stream.get(), ResumeRecordName(mode));
}

SavesJudged GameApp::JudgeTheSaves(bool inUse)
{
    SavesJudged judged;
    ProfileStore* profiles = GetProfiles();
    if (!profiles || !resumeStore_)
        return judged;
    RecordHead heads[kMaxRecords];
    const char* path = resumeStore_->GetPath().CStr();
    int count = ReadRecordHeads(this, path, heads, kMaxRecords);
    // A look changes nothing; a store that cannot be read whole, once used, is set aside and said
    // as the store does it, and a new one begun.
    if (count < 0 && inUse && resumeStore_->HasFile()) {
        int32_t ids[1];
        resumeStore_->ReadIds(ids, 1);
        count = ReadRecordHeads(this, path, heads, kMaxRecords);
    }
    if (count > 0)
        judged = JudgeSaves(*profiles, heads, count);
    return judged;
}

bool GameApp::HasResumeSave(int mode)
{
    const int key = CurrentResumeKey(mode);
    return key >= 0 && JudgeTheSaves().Offered(key);
}

bool GameApp::ReadResumeInfo(int mode, ResumeInfo& info)
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    const int key = CurrentResumeKey(mode);
    const SavesJudged judged = JudgeTheSaves();
    const JudgedRecord* record = key >= 0 ? judged.Under(key) : nullptr;
    if (!player || !record)
        return false;
    info = ResumeInfo();
    info.level = player->progress[mode].stage;
    // Held, it is never played: the question says so instead of naming a place it will not show.
    info.held = record->standing == RecordStanding::kHeld || record->standing == RecordStanding::kTwoUnderKey;
    info.screen = record->head.wordCount >= 1 ? record->head.words[0] : 0;
    info.readable = record->standing != RecordStanding::kDamaged;
    // A board reports the second word of its state, its running score, while it is the board
    // Continue plays on, at its own level: further on than its profile, in either mode.
    const bool plays = record->standing == RecordStanding::kFits || record->standing == RecordStanding::kAhead;
    if (plays && record->head.words[0] == kScreenIdGameplay) {
        std::unique_ptr<PackMemoryFile> stream(resumeStore_->ReadRecord(key));
        int32_t id = 0, number = 0, score = 0;
        if (stream && stream->ReadInt32(&id) == 4 && stream->ReadInt32(&number) == 4 && stream->ReadInt32(&score) == 4) {
            info.running = score;
            info.level = number;
        }
    }
    return true;
}

bool GameApp::ShowsResumableScreen() const
{
    for (const SavedScreen& screen : SavedScreens())
        if (screens_[screen.slot])
            return true;
    return false;
}

bool GameApp::ResumeGame(int mode)
{
    const Continued continued = ContinueMode(mode);
    return continued != Continued::kFailed && continued != Continued::kLetGo;
}

GameApp::Continued GameApp::ContinueMode(int mode)
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    if (!player)
        return Continued::kNothing;
    player->mode = mode;
    const int key = CurrentResumeKey(mode);
    const SavesJudged judged = JudgeTheSaves();
    const RecordStanding standing = judged.Of(key);
    switch (standing) {
    case RecordStanding::kNone:
    case RecordStanding::kUnowned: return Continued::kNothing;
    // Not this player's game of the mode as it stands, or none that can be read: never played, and
    // taken out only once a copy of the store is kept.
    case RecordStanding::kHeld:
    case RecordStanding::kTwoUnderKey:
    case RecordStanding::kDamaged: return TakeOut(key, LettingGo::kContinue) ? Continued::kLetGo : Continued::kFailed;
    case RecordStanding::kLeftBehind:
        if (!judged.Offered(key))
            return Continued::kNothing;
        break;
    case RecordStanding::kFits:
    case RecordStanding::kAhead: break;
    }
    // Further on than its profile, it may be another player's board under a damaged key: the store as
    // it is is kept first, and without a copy it is not played.
    char kept[MAX_PATH] = "";
    if (standing == RecordStanding::kAhead && !KeepCopyFor(key, kept, sizeof kept))
        return Continued::kFailed;
    // The profile as Continue found it, for what is said of a board further on.
    const PlayerRecord found = *player;
    Restoration restored{Restored::kScreen, LoadResult()};
    if (standing == RecordStanding::kLeftBehind) {
        restored = RestoreLeftBehind();
    } else {
        std::unique_ptr<PackMemoryFile> stream(resumeStore_ ? resumeStore_->ReadRecord(key) : nullptr);
        if (!stream)
            return Continued::kNothing;
        restored = RestoreFrom(stream.get(), true);
    }
    // Kept, it would be offered for ever and bring nothing each time.
    if (restored.how == Restored::kUnreadable || restored.how == Restored::kNoScreen)
        return TakeOut(key, LettingGo::kContinue, RecordStanding::kDamaged, kept) ? Continued::kLetGo
                                                                                   : Continued::kFailed;
    // The record is whole, the packs are not: it stays as it is for when they are whole again.
    if (restored.how == Restored::kNotMade) {
        String name;
        GetProfiles()->GetPlayerName(GetProfiles()->GetCurrentIndex(), name);
        // The answer to Continue, each time it is chosen.
        const JudgedRecord* record = judged.Under(key);
        char whose[kSaidBytes / 4];
        const bool gauntlet = (record ? ModeOfRecord(record->head) : mode) == 1;
        BoxWords(whose, sizeof whose, gauntlet ? kUnmadeGauntlet : kUnmadeAdventure, {name});
        char then[kSaidBytes / 4];
        BoxWords(then, sizeof then, kUnmadeKept);
        const FailureWords file(restored.why);
        TellSentences(Telling::kEachTime, file.Cause(), file.Detail(), {whose, file.Sentence(), then});
        return Continued::kFailed;
    }
    if (standing == RecordStanding::kAhead) {
        // The stage is the board's now, as its load made it: the profile says so at once.
        SaveOptions();
        SayLetGoOf(key, LettingGo::kContinue, RecordStanding::kAhead, judged, kept, "", &found);
    }
    return Continued::kScreen;
}

// A board its profile has passed brings back nothing of its own: the door's screen still to come
// after the stage that finished a door, else the profile's stage begun afresh.
GameApp::Restoration GameApp::RestoreLeftBehind()
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    const int32_t stage = player ? player->progress[0].stage : 0;
    const bool doorDue = player && player->mode == 0 && FollowsFinishedDoor(stage);
    LoadResult shown = doorDue ? ShowScreen(kSlotStageComplete) : ShowGameplay(true);
    return {shown.ok() ? Restored::kScreen : Restored::kNotMade, shown};
}

bool GameApp::RestoreScreen(Stream* stream)
{
    if (!stream)
        return false;
    // Judged as Continue judges it, the current player's mode its key's.
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    const RecordHead head = HeadOfStream(stream);
    if (player && head.wordCount >= 1 && head.words[0] == kScreenIdGameplay &&
        JudgeRecord(*player, player->mode == 1 ? 1 : 0, head) == RecordStanding::kLeftBehind)
        return RestoreLeftBehind().how == Restored::kScreen;
    Restored restored = RestoreFrom(stream, false).how;
    return restored == Restored::kScreen || restored == Restored::kNoScreen;
}

GameApp::Restoration GameApp::RestoreFrom(Stream* stream, bool toItsEnd)
{
    int32_t id = 0;
    if (!stream || stream->ReadInt32(&id) != 4 || id == 0)
        return {Restored::kUnreadable, LoadResult()};
    int slot = SlotOfScreenId(id);
    if (slot < 0)
        return {Restored::kNoScreen, LoadResult()};
    // A saved level gets its screen without a level of its own: the record brings the board.
    LoadResult shown = slot == kSlotGameplay ? ShowGameplay(false) : ShowScreen(slot);
    if (shown.failed())
        return {Restored::kNotMade, shown};
    GameScreen* screen = AsGameScreen(screens_[slot]);
    if (!screen)
        return {Restored::kNotMade, LoadResult::Unmade("saved screen", "it could not be made")};
    const bool read = screen->Serialize(stream, false);
    // A record read to its end is the screen's it names: bytes over are another screen's state, or
    // damage, and the screen shown from it would write its own small record over them.
    if (!read || (toItsEnd && stream->Tell() != stream->GetSize())) {
        // A level whose files cannot be loaded says nothing against the record read with it.
        auto* gameplay = dynamic_cast<GameplayScreen*>(screen);
        LoadResult needed = gameplay && !read ? gameplay->levelLoad : LoadResult();
        // A half-restored screen must not stay.
        DetachAndDeleteWidget(screens_[slot]);
        return {needed.ok() ? Restored::kUnreadable : Restored::kNotMade, needed};
    }
    return {Restored::kScreen, LoadResult()};
}

bool GameApp::KeepCopyFor(int32_t key, char* kept, size_t keptSize)
{
    const char* path = resumeStore_ ? resumeStore_->GetPath().CStr() : "";
    Outcome copy = CopyAside(path, kept, keptSize);
    if (copy.ok())
        return true;
    kept[0] = '\0';
    char why[2 * MAX_PATH];
    snprintf(why, sizeof why, "no copy of %s could be kept first (%s)", ShownName(path).Name(), copy.Reason());
    SayLetGoOf(key, LettingGo::kContinue, RecordStanding::kAhead, JudgeTheSaves(), "", why);
    return false;
}

// The one way a record leaves the store: where its standing asks for it, a copy of the store as it
// is comes first (or the one already kept for it), and without one nothing of it is replaced; the
// player is told either way. The records its player's own steps replace go in silence.
bool GameApp::TakeOut(int32_t key, LettingGo step, RecordStanding as, const char* alreadyKept)
{
    if (!resumeStore_)
        return false;
    const SavesJudged judged = JudgeTheSaves();
    const RecordStanding standing = as != RecordStanding::kNone ? as : judged.Of(key);
    if (!NeedsCopy(standing))
        return standing == RecordStanding::kNone || resumeStore_->DeleteRecord(key);
    const char* path = resumeStore_->GetPath().CStr();
    char kept[MAX_PATH] = "";
    char why[2 * MAX_PATH] = "";
    if (alreadyKept && *alreadyKept) {
        snprintf(kept, sizeof kept, "%s", alreadyKept);
    } else if (Outcome copy = CopyAside(path, kept, sizeof kept); copy.failed()) {
        kept[0] = '\0';
        snprintf(why, sizeof why, "no copy of %s could be kept first (%s)", ShownName(path).Name(), copy.Reason());
    }
    const bool removed = kept[0] && resumeStore_->DeleteRecord(key);
    if (kept[0] && !removed)
        snprintf(why, sizeof why, "%s could not be written", ShownName(path).Name());
    SayLetGoOf(key, step, standing, judged, removed ? kept : "", why);
    return removed;
}

void GameApp::SayLetGoOf(int32_t key, LettingGo step, RecordStanding standing, const SavesJudged& judged,
                         const char* kept, const char* why, const PlayerRecord* as)
{
    const JudgedRecord* record = judged.Under(key);
    ProfileStore* profiles = GetProfiles();
    if (!record || !profiles)
        return;
    const int player = record->owner >= 0 ? record->owner : profiles->GetCurrentIndex();
    if (player < 0 || player >= kMaxPlayers)
        return;
    SayLetGo(step, standing, record->head, judged.CountUnder(key), *profiles, player, as ? *as : *profiles->GetPlayer(player),
             resumeStore_ ? resumeStore_->GetPath().CStr() : "", kept, why);
}

int GameApp::CurrentAdventureStage()
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    return player ? player->progress[0].stage : 0;
}

bool GameApp::AdventureLacksItsRecord()
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    if (!player || !resumeStore_)
        return false;
    int stage = player->progress[0].stage;
    return stage > 1 && stage <= kAdventureStageCount && resumeStore_->HasFile() && !HasResumeSave(0);
}

bool GameApp::DeleteResumeRecord(int mode, LettingGo step)
{
    const int key = CurrentResumeKey(mode);
    return key < 0 || TakeOut(key, step);
}

void GameApp::DeleteResumeSave()
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    if (player && (player->mode == 0 || player->mode == 1))
        DeleteResumeRecord(player->mode, LettingGo::kSave);
}

void GameApp::ResetCurrentGame(int mode, int gauntletSubMode)
{
    PlayerRecord* player = ExistingPlayer(GetProfiles());
    if (!player || mode < 0 || mode > 1)
        return;
    player->mode = mode;
    ModeProgress& progress = player->progress[mode];
    // The temple flags and the hole positions outlive a new game.
    ModeProgress fresh;
    for (int i = 0; i < 4; ++i)
        fresh.templeShown[i] = progress.templeShown[i];
    fresh.holePositions[0] = progress.holePositions[0];
    fresh.holePositions[1] = progress.holePositions[1];
    fresh.stage = 1;
    fresh.gauntletKind = mode == 1 ? gauntletSubMode : 0;
    progress = fresh;
}

// A saved game whose player the profile does not hold (its global.opt was damaged and set aside)
// keeps its key: the newcomer takes another id, so it neither inherits nor overwrites that game,
// and the old profile put back finds it again.
int GameApp::AddPlayer()
{
    ProfileStore* profiles = GetProfiles();
    if (!profiles)
        return -1;
    int32_t taken[kMaxRecords];
    int count = resumeStore_ ? resumeStore_->ReadIds(taken, kMaxRecords) : 0;
    for (int i = 0; i < count; ++i)
        taken[i] = taken[i] >= 0 ? taken[i] / 2 : -1;
    return profiles->AddPlayer(taken, count);
}

void GameApp::DeletePlayer(int index)
{
    ProfileStore* profiles = GetProfiles();
    PlayerRecord* player = profiles && index >= 0 && index < profiles->GetPlayerCount() ? profiles->GetPlayer(index)
                                                                                        : nullptr;
    if (!player)
        return;
    // Its games go with it, told and copied where one may be another's.
    for (int mode : {0, 1}) {
        const int key = ResumeKey(player->id, mode);
        if (key >= 0)
            TakeOut(key, LettingGo::kPlayerRemoved);
    }
    profiles->DeletePlayer(index);
}
