/*
 * Keeps the options record plus the game block: player slots with their count and current index,
 * high-score tables for the adventure and for each map's survival and practice, best times, and a
 * few settings. Serialize runs the base options first, then the game block through one Archive in
 * a fixed order shared by saving and loading. On load, PlayersWhole refuses a file whose slots
 * disagree with the count, and CheckLoadedGameValues notes and replaces words out of range. The
 * player edits keep slots past the count reset, and map and name picks take a RandomSource where
 * null means the first choice or an empty name.
 */
#include "game/app/profile_store.h"

#include <algorithm>
#include <cstring>

#include "engine/core/archive.h"
#include "engine/core/strings.h"
#include "game/app/default_names.h"
#include "game/app/game_keys.h"
#include "game/tables/progression.h"
#include "platform/crt.h"

namespace {

// Highest first, one per table place; every table starts from these.
constexpr int32_t kDefaultScores[kHighScoreEntries] = {10000, 5000, 1000};

// With null text the field stays all zero. A text of the field's full size or longer leaves no
// terminator, so readers copy it into a buffer one byte larger.
void CopyName(char (&field)[kPlayerNameBytes], const char* text)
{
    memset(field, 0, sizeof field);
    if (text)
        strncpy(field, text, sizeof field);
}

// Each place gives its score and then its raw name bytes. Reading and writing share this loop, so
// its order is the file's layout.
void SerializeScores(Archive& archive, ScoreEntry* entries)
{
    for (int i = 0; i < kHighScoreEntries; ++i) {
        archive.SerializeValue(entries[i].score);
        archive.SerializeBytes(entries[i].name, kPlayerNameBytes);
    }
}

}  // namespace

// Below 2 there is only one answer, so no draw is made. For example, n = 3 gives 0, 1 or 2.
int GameRandom(int n)
{
    return n < 2 ? 0 : crt::rand() % n;
}

ProfileStore::ProfileStore() : blockStart_(MakeFourCC("DRVS")), blockEnd_(MakeFourCC("DRVE")) {}

void ProfileStore::SetDefaultKeys()
{
    OptionsRecord::SetDefaultKeys();
    // After the base defaults, the back key has no code and no flags.
    keyCodes[kKeyBack] = 0;
    keyFlags[kKeyBack] = 0;
}

void ProfileStore::SetDefaults()
{
    OptionsRecord::SetDefaults();
    gameVersion_ = 1;
    // A file that failed half way must leave nothing of itself in the slots.
    for (PlayerRecord& player : players_)
        player.Reset();
    // No players and none current is the one state PlayersWhole accepts with a count of 0.
    count_ = 0;
    current_ = -1;
    // Null random leaves every pool-drawn name empty.
    ResetHighScores(nullptr);
    defaultNamesFilled = false;
    reserved = 0;
    skipHelp = false;
    graphicsQuality = 1;
    autoOrientation = 1;
    language = 0;
    rotation = -2;
}

bool ProfileStore::Serialize(Stream* stream, bool saving)
{
    // A failure in the options stops before the game block is touched.
    if (!OptionsRecord::Serialize(stream, saving))
        return false;
    return SerializeGameBlock(stream, saving);
}

bool ProfileStore::SerializeGameBlock(Stream* stream, bool saving)
{
    Archive archive(stream, saving);
    // Saving always writes 1. On load, any other word is noted and read on as 1.
    if (saving)
        gameVersion_ = 1;
    archive.SerializeInt32(gameVersion_);
    if (!saving && gameVersion_ != 1) {
        NoteTolerated("the file's version", "the game block's version word is %u, taken as 1", gameVersion_);
        gameVersion_ = 1;
    }
    archive.SerializeValue(count_);
    archive.SerializeValue(current_);
    for (PlayerRecord& player : players_) {
        player.Serialize(archive);
        // A short file is refused at the first player it cannot fill, before any score is read.
        if (!archive.Succeeded())
            return saving ? false : Refuse("cut short");
    }
    SerializeScores(archive, adventureScores_);
    for (auto& table : survivalScores_)
        SerializeScores(archive, table);
    for (auto& table : practiceScores_)
        SerializeScores(archive, table);
    archive.SerializeBool(defaultNamesFilled);
    archive.SerializeValue(reserved);
    archive.SerializeBool(skipHelp);
    archive.SerializeValue(graphicsQuality);
    archive.SerializeValue(autoOrientation);
    archive.SerializeValue(language);
    if (!archive.Succeeded())
        return saving ? false : Refuse("cut short");
    if (saving)
        return true;
    // Only loading reaches these checks.
    NoteLooseFlag(archive);
    return CheckLoadedGameValues();
}

// The game never writes a file that fails these: a new one holds no player and none current, and
// a deleted player's slot is cleared. Taking such a file would lose or mix up a player's data.
bool ProfileStore::PlayersWhole()
{
    if (count_ < 0 || count_ > kMaxPlayers)
        return RefuseWith("damaged: its count of players is impossible", "the player count %d is outside 0..%d", count_,
                          kMaxPlayers);
    // Before the current player: a count worn down (zeroed) leaves its players past it, which is
    // what is wrong, not the current one.
    for (int i = count_; i < kMaxPlayers; ++i) {
        if (players_[i].name[0] != 0 || players_[i].id >= 0)
            return RefuseWith("damaged: it holds a player past its count of players",
                              "slot %d, past the player count %d, holds a player", i + 1, count_);
    }
    // Count 0 allows only -1; count 3 allows 0..2.
    if (current_ < -1 || current_ >= count_ || (current_ == -1 && count_ > 0))
        return RefuseWith("damaged: the player chosen last is none of its players",
                          "the current player %d is outside %d..%d", current_, count_ > 0 ? 0 : -1, count_ - 1);
    for (int i = 0; i < count_; ++i) {
        const PlayerRecord& player = players_[i];
        if (player.id < 0 || player.id >= kPlayerIdLimit)
            return RefuseWith("damaged: a player's number is one Kelo never gives",
                              "player %d's id %d is outside 0..%d", i + 1, player.id, kPlayerIdLimit - 1);
        // Each id is compared with every earlier player's, so any duplicate pair is found.
        for (int k = 0; k < i; ++k) {
            if (players_[k].id == player.id)
                return RefuseWith("damaged: two players have the same number", "players %d and %d share the id %d",
                                  k + 1, i + 1, player.id);
        }
    }
    return true;
}

bool ProfileStore::CheckLoadedGameValues()
{
    if (!PlayersWhole())
        return false;
    // The words read tolerantly keep their reading, and the first is said.
    for (int i = 0; i < kMaxPlayers; ++i) {
        PlayerRecord& player = players_[i];
        if (i >= count_) {
            // PlayersWhole checked only names and ids past the count; Reset clears every other
            // field there.
            player.Reset();
        } else if (player.mode < 0 || player.mode > 1) {
            NoteTolerated("a player's game mode", "player %d's game mode %d is outside 0..1, taken as 0", i + 1,
                          player.mode);
            player.mode = 0;
        }
    }
    if (graphicsQuality < kLowestQuality || graphicsQuality > kHighestQuality) {
        NoteTolerated("the graphics quality", "the graphics quality %d is outside %d..%d, taken as %d", graphicsQuality,
                      kLowestQuality, kHighestQuality, kLowestQuality);
        // An unknown quality falls to the lowest one.
        graphicsQuality = kLowestQuality;
    }
    // Used at start when a portrait screen is turned: any other word would fail every start there.
    if (autoOrientation < 0 || autoOrientation > 2) {
        NoteTolerated("the screen's remembered orientation",
                      "the remembered orientation %d is outside 0..2, taken as 1", autoOrientation);
        autoOrientation = 1;
    }
    // Past the table's last column is known once the table is loaded (GameApp::LoadLanguage).
    if (language < 0) {
        NoteTolerated("the language", "the language %d is not in the table, taken as 0", language);
        language = 0;
    }
    return true;
}

PlayerRecord* ProfileStore::CurrentPlayer()
{
    // Checked against the slots, not the count: with no players this returns the first slot, which
    // is never null.
    if (current_ < 0 || current_ >= kMaxPlayers)
        current_ = 0;
    return &players_[current_];
}

bool ProfileStore::IdInUse(int id) const
{
    for (int i = 0; i < count_; ++i) {
        if (players_[i].id == id)
            return true;
    }
    return false;
}

// Returns the new player's index, or -1 when all slots are full.
int ProfileStore::AddPlayer(const int32_t* taken, int takenCount)
{
    if (count_ < 0)
        count_ = 0;
    if (count_ >= kMaxPlayers)
        return -1;
    PlayerRecord& player = players_[count_];
    ++count_;
    player.Reset();
    auto isTaken = [&](int id) {
        for (int i = 0; taken && i < takenCount; ++i) {
            if (taken[i] == id)
                return true;
        }
        return false;
    };
    int id = 0;
    // The lowest id that neither a player nor the taken list holds. For example, ids 0 and 2 in
    // use and taken {1} give 3.
    while (IdInUse(id) || isTaken(id))
        ++id;
    player.id = id;
    // The first player added becomes current.
    if (current_ < 0)
        current_ = 0;
    return count_ - 1;
}

void ProfileStore::DeletePlayer(int index)
{
    if (index < 0 || index >= count_)
        return;
    // Shifting keeps the players' order. Resetting the freed last slot keeps the rule that slots
    // past the count hold nothing.
    for (int i = index; i + 1 < count_; ++i)
        players_[i] = players_[i + 1];
    players_[count_ - 1].Reset();
    --count_;
    // For example, with count 3 and current 2, deleting 0 makes current 1. Deleting the only
    // player makes current -1.
    if (current_ > index)
        --current_;
    if (current_ >= count_)
        current_ = count_ - 1;
}

void ProfileStore::SetPlayerName(int index, const String& name)
{
    if (index < 0 || index >= count_)
        return;
    char* field = players_[index].name;
    memset(field, 0, kPlayerNameBytes);
    // A null string is written as an empty name.
    const char* text = name.CStr() ? name.CStr() : "";
    // A name of 24 characters or more fills the field without a terminator.
    memcpy(field, text, std::min<size_t>(strlen(text), kPlayerNameBytes));
}

void ProfileStore::GetPlayerName(int index, String& out) const
{
    if (index < 0 || index >= count_) {
        out.Assign("");
        return;
    }
    char text[kPlayerNameBytes + 1] = {};
    memcpy(text, players_[index].name, kPlayerNameBytes);
    out.Assign(text);
}

ScoreEntry* ProfileStore::GauntletScores(int kind, int map)
{
    if (map < 0 || map >= MapInfo::kCount)
        return nullptr;
    // Kind 0 is survival; any other kind is practice.
    return kind == 0 ? survivalScores_[map] : practiceScores_[map];
}

BestTime* ProfileStore::AdventureTime(int stage)
{
    // Stages count from 1.
    return stage >= 1 && stage <= kAdventureStageCount ? &adventureTimes_[stage - 1] : nullptr;
}

BestTime* ProfileStore::PracticeTime(int map, int level)
{
    if (map < 0 || map >= MapInfo::kCount || level < 0)
        return nullptr;
    // Levels at or past the last slot share it.
    return &practiceTimes_[map][std::min(level, kPracticeTimeLevels - 1)];
}

bool ProfileStore::InsertHighScore(int32_t score)
{
    PlayerRecord* player = CurrentPlayer();
    ScoreEntry* table = adventureScores_;
    if (player->mode != 0) {
        const ModeProgress& gauntlet = player->progress[1];
        // A gauntlet score goes to the table of the gauntlet's kind and map. A map out of range
        // records nothing.
        table = GauntletScores(gauntlet.gauntletKind, gauntlet.gauntletMap);
        if (!table)
            return false;
    }
    int place = 0;
    // A score equal to an entry goes above it. For example, 5000 in 10000/5000/1000 takes place 1:
    // the old 5000 moves to place 2 and 1000 drops out.
    while (place < kHighScoreEntries && score < table[place].score)
        ++place;
    // Below the last entry, nothing changes.
    if (place == kHighScoreEntries)
        return false;
    for (int i = kHighScoreEntries - 1; i > place; --i)
        table[i] = table[i - 1];
    table[place].score = score;
    memcpy(table[place].name, player->name, kPlayerNameBytes);
    return true;
}

void ProfileStore::ResetHighScores(RandomSource random)
{
    for (int i = 0; i < kHighScoreEntries; ++i) {
        adventureScores_[i].score = kDefaultScores[i];
        CopyName(adventureScores_[i].name, kDefaultAdventureNames[i]);
    }
    // Each call draws again, so every entry may get a different name.
    auto poolName = [random]() { return random ? kDefaultNamePoolList[random(kDefaultNamePool)] : nullptr; };
    for (int map = 0; map < MapInfo::kCount; ++map) {
        for (int i = 0; i < kHighScoreEntries; ++i) {
            practiceScores_[map][i].score = kDefaultScores[i];
            CopyName(practiceScores_[map][i].name, poolName());
        }
    }
    for (int map = 0; map < MapInfo::kCount; ++map) {
        for (int i = 0; i < kHighScoreEntries; ++i) {
            const char* name = kDefaultSurvivalNames[map][i];
            survivalScores_[map][i].score = kDefaultScores[i];
            CopyName(survivalScores_[map][i].name, name ? name : poolName());
        }
    }
    for (BestTime& time : adventureTimes_)
        time = BestTime{-1, {}};
    for (auto& map : practiceTimes_) {
        for (int level = 0; level < kPracticeTimeLevels; ++level)
            map[level] = BestTime{level < 3 ? -1 : 0, {}};
    }
}

void ProfileStore::FillDefaultNames(RandomSource random)
{
    ResetHighScores(random);
    // Only this sets the flag; SetDefaults clears it.
    defaultNamesFilled = true;
}

int ProfileStore::PickAnyUnlockedMap(RandomSource random)
{
    int candidates[MapInfo::kCount];
    int n = 0;
    PlayerRecord* player = CurrentPlayer();
    for (int map = 0; map < MapInfo::kCount; ++map) {
        // Maps whose rank is -1 are never offered.
        if (player->mapRanks[map] != -1)
            candidates[n++] = map;
    }
    // With no candidate, map 0 is returned.
    if (n == 0)
        return 0;
    return candidates[random ? random(n) : 0];
}

int ProfileStore::PickRandomGauntletMap(RandomSource random)
{
    PlayerRecord* player = CurrentPlayer();
    ModeProgress* progress = player->CurrentModeProgress();
    // The recent list is read as filled from the front, with -1 ending it.
    int8_t* recent = progress->recentMaps;
    int candidates[MapInfo::kCount];
    int n = 0;
    for (int map = 0; map < MapInfo::kCount; ++map) {
        if (player->mapRanks[map] != -1)
            candidates[n++] = map;
    }
    int recentCount = 0;
    for (int i = 0; i < kRecentMapCount; ++i)
        recentCount += recent[i] != -1;
    // With fewer than two candidates there is no choice: 0 is returned, and the recent list is
    // left as it is.
    if (n < 2)
        return 0;
    auto pick = [random](int count) { return random ? random(count) : 0; };
    int chosen;
    // At most recentCount candidates can be dropped, so when n exceeds it at least one stays and
    // pick never gets 0.
    if (n > recentCount) {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            bool played = false;
            for (int r = 0; r < recentCount && !played; ++r)
                played = recent[r] == candidates[i];
            if (!played)
                candidates[kept++] = candidates[i];
        }
        chosen = candidates[pick(kept)];
    } else {
        // Every candidate was played lately: any but the last one. A source that keeps giving
        // the same answer must not hang the game, so the draws are bounded.
        chosen = candidates[pick(n)];
        for (int tries = 0; chosen == recent[0] && tries < 1000; ++tries)
            chosen = candidates[pick(n)];
        if (chosen == recent[0])
            chosen = candidates[0] == recent[0] ? candidates[1] : candidates[0];
    }
    // The chosen map moves to the front and the others keep their order with no duplicate. For
    // example, a list of three 2,5,-1 with 5 chosen becomes 5,2,-1.
    int8_t rest[kRecentMapCount];
    int kept = 0;
    for (int i = 0; i < kRecentMapCount; ++i) {
        if (recent[i] != chosen)
            rest[kept++] = recent[i];
    }
    recent[0] = static_cast<int8_t>(chosen);
    for (int i = 1; i < kRecentMapCount; ++i)
        recent[i] = i - 1 < kept ? rest[i - 1] : -1;
    return chosen;
}
