#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/application.h"
#include "engine/core/file_failures.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/record_heads.h"
#include "engine/core/record_store.h"
#include "engine/core/set_aside.h"
#include "engine/core/tell_player.h"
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

PlayerRecord* GameApp::PlayerInUse()
{
    ProfileStore* profiles = GetProfiles();
    if (!profiles || profiles->GetPlayerCount() <= 0)
        return nullptr;
    PlayerRecord* player = profiles->CurrentPlayer();
    return player && player->id >= 0 ? player : nullptr;
}

int GameApp::CurrentResumeKey(int mode)
{
    PlayerRecord* player = PlayerInUse();
    return player ? ResumeKey(player->id, mode) : -1;
}

// The first slot in the writer's order that holds a screen decides. Each screen keeps the record
// of its own mode: the gauntlet map is shown without changing the player's mode.
GameScreen* GameApp::FindScreenToSave(int& id, int& mode)
{
    PlayerRecord* player = PlayerInUse();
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
    PlayerRecord* player = PlayerInUse();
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
    // A record on its way out is replaced once its box is seen: a run cut short before keeps it,
    // to be said again.
    if (IsTakingOut(key))
        return true;
    // Continue and a new game, the ways into a mode, let go of what stands in its key first; a
    // record still there that needs a copy goes the same way, or nothing is written over it. The
    // game's own record of this run is replaced as it is.
    if (const RecordStanding standing = JudgeTheSaves().Of(key);
        NeedsCopy(standing) && !MovedSinceWritten(key, standing) &&
        (!TakeOut(key, LettingGo::kSave) || IsTakingOut(key)))
        return IsTakingOut(key);
    std::unique_ptr<PackMemoryFile> stream(CreatePackMemoryFile());
    if (!stream)
        return false;
    const bool written = stream->Allocate(kResumeCapacity) && stream->WriteInt32(id) == 4 &&
                         screen->Serialize(stream.get(), true) &&
                         resumeStore_->WriteRecord(key, stream.get(), ResumeRecordName(mode));
    if (written)
        MarkOwnKey(key);
    return written;
}

bool GameApp::IsOwnKey(int32_t key) const
{
    for (int i = 0; i < ownKeyCount_; ++i)
        if (ownKeys_[i] == key)
            return true;
    return false;
}

void GameApp::MarkOwnKey(int32_t key)
{
    if (!IsOwnKey(key) && ownKeyCount_ < kMaxRecords)
        ownKeys_[ownKeyCount_++] = key;
}

bool GameApp::HasResumeSave(int mode)
{
    const int key = CurrentResumeKey(mode);
    return key >= 0 && JudgeTheSaves().Offered(key);
}

bool GameApp::ReadResumeInfo(int mode, ResumeInfo& info)
{
    PlayerRecord* player = PlayerInUse();
    const int key = CurrentResumeKey(mode);
    const SavesJudged judged = JudgeTheSaves();
    const JudgedRecord* record = key >= 0 ? judged.Under(key) : nullptr;
    if (!player || !record)
        return false;
    info = ResumeInfo();
    const RecordStanding standing = record->Standing();
    info.level = standing == RecordStanding::kOtherStage ? record->judgement.stage : player->progress[mode].stage;
    // Held, it is never played: the question says so instead of naming a place it will not show.
    info.held = standing == RecordStanding::kHeld || standing == RecordStanding::kTwoUnderKey;
    info.screen = record->head.wordCount >= 1 ? record->head.words[0] : 0;
    info.readable = standing != RecordStanding::kDamaged;
    // A board Continue plays reports its own level and the second word of its state, its running
    // score: a gauntlet's board moves ahead of its profile between the two saves.
    const bool plays = standing == RecordStanding::kFits || standing == RecordStanding::kOtherStage;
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
    PlayerRecord* player = PlayerInUse();
    if (!player)
        return Continued::kNothing;
    player->mode = mode;
    const int key = CurrentResumeKey(mode);
    const SavesJudged judged = JudgeTheSaves();
    const JudgedRecord* record = judged.Under(key);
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
    case RecordStanding::kOtherStage: break;
    }
    // Shown at another stage than its profile's, it may be another player's board under a damaged key,
    // or the profile's stage damaged: both files as they are are kept first, and without copies it is
    // not played.
    Copies kept;
    if (standing == RecordStanding::kOtherStage && !KeepCopiesFor(key, kept))
        return Continued::kFailed;
    // A board one stage behind is the won stage's, its points counted; but a new game stopped one
    // stage below the old one leaves the same, so the board is kept in a copy, in silence, before the
    // profile's stage replaces it.
    if (standing == RecordStanding::kLeftBehind && record && record->head.words[0] == kScreenIdGameplay &&
        !KeepCopiesFor(key, kept, false))
        return Continued::kFailed;
    // The profile as Continue found it: what is said of a record at another stage, and what a screen
    // that cannot be made leaves.
    const PlayerRecord found = *player;
    Restoration restored{Restored::kScreen, LoadResult()};
    if (standing == RecordStanding::kLeftBehind) {
        restored = RestoreLeftBehind();
    } else {
        std::unique_ptr<PackMemoryFile> stream(resumeStore_ ? resumeStore_->ReadRecord(key) : nullptr);
        if (!stream)
            return Continued::kNothing;
        // A board takes its own level as it is read; a screen is built at the stage it is shown at.
        if (standing == RecordStanding::kOtherStage && record && record->head.words[0] != kScreenIdGameplay)
            player->progress[mode].stage = record->judgement.stage;
        restored = RestoreFrom(stream.get(), true);
        // A gauntlet's board is played on the map it was saved on, which a profile written before a new
        // gauntlet began may not name: the map whose tracks read it whole is its own.
        if (mode == 1 && record && record->head.words[0] == kScreenIdGameplay &&
            (restored.how == Restored::kUnreadable || restored.how == Restored::kOtherSize))
            restored = RestoreOnItsOwnMap(*stream, found, restored);
    }
    if (restored.how != Restored::kScreen)
        *player = found;
    const bool mapMoved =
        restored.how == Restored::kScreen && player->progress[1].gauntletMap != found.progress[1].gauntletMap;
    // The profile's map is the board's now: both files as they were are kept first.
    if (mapMoved && standing != RecordStanding::kOtherStage && !KeepCopiesFor(key, kept)) {
        *player = found;
        DestroyScreens();
        return Continued::kFailed;
    }
    // A board of a screen size none of its level's tracks fit: its stage begins at this size.
    if (restored.how == Restored::kOtherSize)
        return BeginAtThisSize(key, restored.stage, kept) ? Continued::kScreen : Continued::kFailed;
    // Kept, it would be offered for ever and bring nothing each time.
    if (restored.how == Restored::kUnreadable || restored.how == Restored::kNoScreen)
        return TakeOut(key, LettingGo::kContinue, RecordStanding::kDamaged, kept.store) ? Continued::kLetGo
                                                                                         : Continued::kFailed;
    // The record is whole, the packs are not: it stays as it is for when they are whole again.
    if (restored.how == Restored::kNotMade) {
        String name;
        PlayerName(*GetProfiles(), GetProfiles()->GetCurrentIndex(), name);
        // The answer to Continue, each time it is chosen.
        char whose[kSaidBytes / 4];
        const bool gauntlet = (record ? ModeOfRecord(record->head) : mode) == 1;
        BoxWords(whose, sizeof whose, gauntlet ? kUnmadeGauntlet : kUnmadeAdventure, {name});
        char then[kSaidBytes / 4];
        BoxWords(then, sizeof then, kUnmadeKept);
        const FailureWords file(restored.why);
        TellSentences(Telling::kEachTime, file.Cause(), file.Detail(), {whose, file.Sentence(), then});
        return Continued::kFailed;
    }
    if (standing == RecordStanding::kOtherStage || mapMoved) {
        // The stage (and the gauntlet's map) is the record's now: the profile says so at once, so it
        // is said once.
        SaveOptions();
        const Judgement moved{RecordStanding::kOtherStage, player->progress[mode].stage};
        SayLetGoOf(key, LettingGo::kContinue, judged, kept, "", &found, &moved);
    }
    MarkOwnKey(key);
    return Continued::kScreen;
}

// Each other map of the tables in turn, the record read from its start on it; the first that reads it
// whole is the board's, and its screen stands. As it was found where none does.
GameApp::Restoration GameApp::RestoreOnItsOwnMap(PackMemoryFile& stream, const PlayerRecord& found,
                                                 const Restoration& onProfilesMap)
{
    PlayerRecord* player = PlayerInUse();
    for (int map = 0; player && map < MapInfo::kCount; ++map) {
        if (map == found.progress[1].gauntletMap)
            continue;
        *player = found;
        player->progress[1].gauntletMap = map;
        stream.Seek(0, kSeekStart);
        const Restoration restored = RestoreFrom(&stream, true);
        if (restored.how == Restored::kScreen)
            return restored;
    }
    if (player)
        *player = found;
    return onProfilesMap;
}

// A board its profile has passed brings back nothing of its own: the door's screen still to come
// after the stage that finished a door, else the profile's stage begun afresh.
GameApp::Restoration GameApp::RestoreLeftBehind()
{
    PlayerRecord* player = PlayerInUse();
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
    PlayerRecord* player = PlayerInUse();
    const RecordHead head = HeadOfStream(stream);
    if (player && head.wordCount >= 1 && head.words[0] == kScreenIdGameplay &&
        JudgeRecord(JudgedPlayerOf(*player), player->mode == 1 ? 1 : 0, head).standing == RecordStanding::kLeftBehind)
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
        const int32_t otherSize = gameplay && !read ? gameplay->uncarriedStage : 0;
        // A half-restored screen must not stay.
        DetachAndDeleteWidget(screens_[slot]);
        if (otherSize > 0)
            return {Restored::kOtherSize, LoadResult(), otherSize};
        return {needed.ok() ? Restored::kUnreadable : Restored::kNotMade, needed};
    }
    return {Restored::kScreen, LoadResult()};
}

int GameApp::CurrentAdventureStage()
{
    PlayerRecord* player = PlayerInUse();
    return player ? player->progress[0].stage : 0;
}

bool GameApp::AdventureLacksItsRecord()
{
    PlayerRecord* player = PlayerInUse();
    if (!player || !resumeStore_)
        return false;
    const int32_t stage = player->progress[0].stage;
    // The won adventure whose statistics never came goes on to them, store or none: they enter its score.
    const bool lost = (stage > 1 && stage <= kAdventureStageCount && resumeStore_->HasFile()) ||
                      stage == kAdventureWonStage;
    return lost && !HasResumeSave(0);
}

bool GameApp::DeleteResumeRecord(int mode, LettingGo step)
{
    const int key = CurrentResumeKey(mode);
    return key < 0 || TakeOut(key, step);
}

void GameApp::DeleteResumeSave()
{
    PlayerRecord* player = PlayerInUse();
    if (player && (player->mode == 0 || player->mode == 1))
        DeleteResumeRecord(player->mode, LettingGo::kSave);
}

void GameApp::ResetCurrentGame(int mode, int gauntletSubMode)
{
    PlayerRecord* player = PlayerInUse();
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
