#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/file_failures.h"
#include "engine/core/record_heads.h"
#include "engine/core/record_store.h"
#include "engine/core/set_aside.h"
#include "engine/core/tell_player.h"
#include "engine/ui/box_words.h"
#include "game/app/game_app.h"
#include "game/app/game_box_texts.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/app/saved_screens.h"
#include "game/tables/progression.h"

// The saves as the players of global.opt see them: the judgement of every record, the one way a record
// leaves the store, and what the start and a player put in use are told.

namespace {

// Without changing which player is in use, as asking the store for the current player may.
int32_t IdOfPlayerInUse(ProfileStore& profiles)
{
    const int current = profiles.GetCurrentIndex();
    return current >= 0 && current < profiles.GetPlayerCount() ? profiles.GetPlayer(current)->id : -1;
}

// The won adventure's score is in the table of best scores under the player's name, or is below the
// whole table and would enter nothing.
bool WonScoreEntered(ProfileStore& profiles, const PlayerRecord& player)
{
    const ScoreEntry* table = profiles.AdventureScores();
    const int32_t score = player.progress[0].score;
    if (score < table[kHighScoreEntries - 1].score)
        return true;
    for (int i = 0; i < kHighScoreEntries; ++i)
        if (table[i].score == score && memcmp(table[i].name, player.name, kPlayerNameBytes) == 0)
            return true;
    return false;
}

// The records under no player's key; the player in use is named where they hold none of a mode.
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
        if (record.Standing() != RecordStanding::kUnowned)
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

// Why a record stays, as a sentence of its box.
void CopyFailed(char* why, size_t size, const char* path, const Outcome& copy)
{
    BoxWords(why, size, kNoCopyKept, {ShownName(path).Name(), copy.Reason()});
}

}  // namespace

JudgedPlayer GameApp::JudgedPlayerOf(const PlayerRecord& player)
{
    ProfileStore* profiles = GetProfiles();
    return {&player, profiles && WonScoreEntered(*profiles, player)};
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
    // A record on its way out is gone already to everything but its box.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!IsTakingOut(heads[i].id))
            heads[kept++] = heads[i];
    JudgedPlayer players[kMaxPlayers];
    const int playerCount = std::clamp(profiles->GetPlayerCount(), 0, kMaxPlayers);
    for (int p = 0; p < playerCount; ++p)
        players[p] = JudgedPlayerOf(*profiles->GetPlayer(p));
    if (kept > 0)
        judged = JudgeSaves(std::span<const JudgedPlayer>(players, static_cast<size_t>(playerCount)), heads, kept);
    return judged;
}

// The game's own record of this run stands where play has moved on from since it was written; damage
// met in it is still damage.
bool GameApp::MovedSinceWritten(int32_t key, RecordStanding standing) const
{
    return IsOwnKey(key) && (standing == RecordStanding::kOtherStage || standing == RecordStanding::kLeftBehind ||
                             standing == RecordStanding::kHeld);
}

bool GameApp::IsTakingOut(int32_t key) const
{
    for (int i = 0; i < takingOutCount_; ++i)
        if (takingOut_[i].key == key)
            return true;
    return false;
}

int GameApp::BeginTakingOut(const int32_t* keys, int count)
{
    const int token = ++takeOutTokens_;
    for (int i = 0; i < count && takingOutCount_ < kMaxRecords; ++i)
        if (!IsTakingOut(keys[i]))
            takingOut_[takingOutCount_++] = {keys[i], token};
    return token;
}

void GameApp::FinishTakingOut(void* context, int token)
{
    static_cast<GameApp*>(context)->FinishTakingOut(token);
}

// Once its box is seen: the records go, and the screen in front, whose save waited for them, is saved.
void GameApp::FinishTakingOut(int token)
{
    bool stayed = false;
    for (int i = 0; i < takingOutCount_;) {
        if (takingOut_[i].token != token) {
            ++i;
            continue;
        }
        stayed = (resumeStore_ && !resumeStore_->DeleteRecord(takingOut_[i].key)) || stayed;
        takingOut_[i] = takingOut_[--takingOutCount_];
    }
    if (stayed && resumeStore_)
        TellBox(Telling::kEachTime, resumeStore_->GetPath().CStr(), kTakeOutUnwritten,
                {ShownName(resumeStore_->GetPath().CStr()).Name()});
    if (!stayed)
        WriteResumeRecord(0);
}

bool GameApp::KeepCopiesFor(int32_t key, Copies& kept, bool withOptions)
{
    const char* path = resumeStore_ ? resumeStore_->GetPath().CStr() : "";
    char why[2 * MAX_PATH] = "";
    Outcome copy = CopyAside(path, kept.store, sizeof kept.store);
    if (copy.failed()) {
        CopyFailed(why, sizeof why, path, copy);
    } else if (String options = OptionsRecord::FilePath(this); withOptions && StoreFileExists(options.CStr())) {
        // The stage it moves is global.opt's: that file as it was is kept too.
        copy = CopyAside(options.CStr(), kept.options, sizeof kept.options);
        if (copy.failed())
            CopyFailed(why, sizeof why, options.CStr(), copy);
    }
    if (!why[0])
        return true;
    SayLetGoOf(key, LettingGo::kContinue, JudgeTheSaves(), Copies(), why);
    return false;
}

// The one way records leave the store. Those the player's own steps replace go at once, in silence.
// The others keep a copy of the store as it is first (or the one already kept for them), and without
// one nothing of them is replaced; they go once the box that says so is seen. Said either way.
bool GameApp::Remove(const int32_t* keys, int count, bool needsCopy, const char* alreadyKept, const RemovalSaid& tell)
{
    if (!resumeStore_)
        return false;
    if (!needsCopy) {
        bool removed = true;
        for (int i = 0; i < count; ++i)
            removed = resumeStore_->DeleteRecord(keys[i]) && removed;
        return removed;
    }
    const char* path = resumeStore_->GetPath().CStr();
    Copies kept;
    char why[2 * MAX_PATH] = "";
    if (alreadyKept && *alreadyKept) {
        snprintf(kept.store, sizeof kept.store, "%s", alreadyKept);
    } else if (Outcome copy = CopyAside(path, kept.store, sizeof kept.store); copy.failed()) {
        CopyFailed(why, sizeof why, path, copy);
        tell(Copies(), why, AfterBox());
        return false;
    }
    tell(kept, "", AfterBox{&GameApp::FinishTakingOut, this, BeginTakingOut(keys, count)});
    return true;
}

bool GameApp::TakeOut(int32_t key, LettingGo step, RecordStanding as, const char* alreadyKept)
{
    if (!resumeStore_)
        return false;
    if (IsTakingOut(key))
        return true;
    const SavesJudged judged = JudgeTheSaves();
    Judgement judgement = judged.Under(key) ? judged.Under(key)->judgement : Judgement();
    if (as != RecordStanding::kNone)
        judgement.standing = as;
    if (judgement.standing == RecordStanding::kNone)
        return true;
    const bool copy = NeedsCopy(judgement.standing) && !MovedSinceWritten(key, judgement.standing);
    return Remove(&key, 1, copy, alreadyKept, [&](const Copies& kept, const char* why, const AfterBox& after) {
        SayLetGoOf(key, step, judged, kept, why, nullptr, &judgement, after);
    });
}

void GameApp::SayLetGoOf(int32_t key, LettingGo step, const SavesJudged& judged, const Copies& kept, const char* why,
                         const PlayerRecord* as, const Judgement* judgement, const AfterBox& after)
{
    const JudgedRecord* record = judged.Under(key);
    ProfileStore* profiles = GetProfiles();
    const int player = record && profiles ? (record->owner >= 0 ? record->owner : profiles->GetCurrentIndex()) : -1;
    if (!record || !profiles || player < 0 || player >= kMaxPlayers) {
        after.Run();
        return;
    }
    LetGoSaid said{step,
                   judgement ? *judgement : record->judgement,
                   &record->head,
                   judged.CountUnder(key),
                   player,
                   as ? as : profiles->GetPlayer(player),
                   resumeStore_ ? resumeStore_->GetPath().CStr() : "",
                   kept.store,
                   kept.options,
                   why};
    // A gauntlet's board played on the map it was saved on, which the profile did not name.
    char boardMap[kSaidBytes / 8] = "", profileMap[kSaidBytes / 8] = "";
    const int32_t nowOn = profiles->GetPlayer(player)->progress[1].gauntletMap;
    if ((key & 1) && as && as->progress[1].gauntletMap != nowOn) {
        String name;
        TableTextAsUtf8(MapDisplayName(name, this, nowOn).CStr(), boardMap, sizeof boardMap);
        TableTextAsUtf8(MapDisplayName(name, this, as->progress[1].gauntletMap).CStr(), profileMap, sizeof profileMap);
        said.boardMap = boardMap;
        said.profileMap = profileMap;
    }
    SayLetGo(said, *profiles, after);
}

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
    if (atStart)
        firstRunSaves_ = IsFirstRunStore(judged);
    // Two records under one key first: the store is damaged whoever continues next. Then the first
    // record that does not fit its player, the player in use's first; a player put in use later hears
    // only of their own.
    const JudgedRecord* held = nullptr;
    for (int i = 0; i < judged.count; ++i) {
        const JudgedRecord& record = judged.records[i];
        const bool theirs = record.owner == current;
        if (record.Standing() == RecordStanding::kTwoUnderKey && (atStart || theirs) &&
            judged.Under(record.head.id) == &record)
            SayHeldAtStart(record, judged.CountUnder(record.head.id), *profiles, path);
        if (record.Standing() == RecordStanding::kHeld && (atStart || theirs) &&
            (!held || (theirs && held->owner != current)))
            held = &record;
    }
    if (held)
        SayHeldAtStart(*held, 1, *profiles, path);
    // The very first run's saves wait for the first player, whose id keys them.
    unowned_ = firstRunSaves_ ? UnownedSaves() : FindUnowned(judged, *profiles);
    // Said where the player sees it: at the start once the menu stands, so a start that fails writes
    // nothing; at once for a player put in use.
    if (!atStart)
        LetGoOfUnowned();
}

// Global.opt is written at the close only: a first run stopped before its first close leaves a store
// and no global.opt (or one of no players, where a start since closed before a name was given). Its
// records lie under id 0's keys, which its first player takes; any other key beside no player is no
// first run's, and a global.opt set aside at this start held players of its own.
bool GameApp::IsFirstRunStore(const SavesJudged& judged) const
{
    ProfileStore* profiles = GetProfiles();
    if (!profiles || profiles->GetPlayerCount() != 0 || !OptionsKeptAs().IsEmpty() || judged.count == 0)
        return false;
    for (int i = 0; i < judged.count; ++i)
        if (judged.records[i].head.id != ResumeKey(0, 0) && judged.records[i].head.id != ResumeKey(0, 1))
            return false;
    return true;
}

// The records under no player's key are said once: a copy of the store keeps them, and they are
// taken out of it once the box is seen, so the next start is silent; where no copy can be made they
// stay, said again, and a run cut short before the box leaves them to be said again too.
void GameApp::LetGoOfUnowned()
{
    ProfileStore* profiles = GetProfiles();
    UnownedSaves found = unowned_;
    unowned_ = UnownedSaves();
    if (!profiles || !resumeStore_ || found.count <= 0)
        return;
    const char* path = resumeStore_->GetPath().CStr();
    Remove(found.keys, found.count, true, "", [&](const Copies& kept, const char* why, const AfterBox& after) {
        SayUnowned(found, *profiles, path, OptionsKeptAs().CStr(), kept.store, why, after);
    });
}

void GameApp::JudgePlayerInUse()
{
    ProfileStore* profiles = GetProfiles();
    if (profiles && (profiles->GetCurrentIndex() != judgedPlayer_ || IdOfPlayerInUse(*profiles) != judgedPlayerId_))
        MatchSavesToPlayers(false);
}

// A saved game whose player the profile does not hold (its global.opt was damaged and set aside)
// keeps its key: the newcomer takes another id, so it neither inherits nor overwrites that game,
// and the old profile put back finds it again. A first run's first player takes id 0, whose saves
// they are.
int GameApp::AddPlayer()
{
    ProfileStore* profiles = GetProfiles();
    if (!profiles)
        return -1;
    int32_t taken[kMaxRecords];
    int count = resumeStore_ && !firstRunSaves_ ? resumeStore_->ReadIds(taken, kMaxRecords) : 0;
    for (int i = 0; i < count; ++i)
        taken[i] = taken[i] >= 0 ? taken[i] / 2 : -1;
    firstRunSaves_ = false;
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
