#include <cstdio>

#include "engine/core/file_failures.h"
#include "engine/core/record_store.h"
#include "engine/core/tell_player.h"
#include "game/app/game_app.h"
#include "game/app/game_box_texts.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/tables/progression.h"

// A board played at another screen size is laid on this size's tracks as it is read back; one
// whose tracks are none of its level's at any size (a game of another version, a damaged length)
// cannot be. Kept, it would be met at every Continue: the store as it is goes into a copy, the
// record out of it, and the board's stage begins afresh, the profile keeping all it holds.

namespace {

// Where the board stood, as the maps and the gauntlet name it.
void PlaceOfStage(char* out, size_t size, int mode, int32_t stage)
{
    if (mode == 0 && stage >= 1 && stage <= kAdventureStageCount)
        snprintf(out, size, "door %d, stage %d", Adventure::DoorOfStage(stage), Adventure::StageInDoor(stage));
    else
        snprintf(out, size, "%s %d", mode == 1 ? "level" : "stage", stage);
}

}  // namespace

bool GameApp::BeginAtThisSize(int32_t key, int32_t stage, const Copies& alreadyKept)
{
    PlayerRecord* player = PlayerInUse();
    ProfileStore* profiles = GetProfiles();
    if (!player || !profiles || !resumeStore_ || stage < 1)
        return false;
    const int mode = player->mode == 1 ? 1 : 0;
    String name;
    profiles->GetPlayerName(profiles->GetCurrentIndex(), name);
    const char* who = name.CStr() && *name.CStr() ? name.CStr() : "the player";
    char place[48];
    PlaceOfStage(place, sizeof place, mode, stage);
    const char* path = resumeStore_->GetPath().CStr();
    const ShownName store(path && *path ? path : "saveresume.dat");
    char said[256];
    snprintf(said, sizeof said,
             "%s's saved %s at %s holds tracks of lengths its level has at no screen size (a game saved by another "
             "version of Kelo, or a damaged file), so it cannot be laid on this screen's tracks",
             who, ResumeModeWord(mode), place);
    // Offered again it would bring nothing each time, and be copied again: it goes once a copy is kept.
    const bool letGo = Remove(&key, 1, true, alreadyKept.store, [&](const Copies& kept, const char* why, const AfterBox& after) {
        // The answer to Continue, each time it is chosen.
        if (!kept.store[0])
            TellPlayerThen(Telling::kEachTime, store.CStr(), after,
                           "%s. It is left as it is in the folder %s, since %s, and you are back at the menu.", said,
                           store.Folder(), why);
        else
            TellPlayerThen(Telling::kEachTime, store.CStr(), after,
                           "%s. %s as it was is kept in the folder %s as %s, and %s begins afresh; the rest of the "
                           "game goes on as it stood.",
                           said, store.Name(), store.Folder(), ShownName(kept.store).Name(), place);
    });
    if (!letGo)
        return false;
    // The board's stage is the one begun, and the profile says so at once, as for a board further on.
    ModeProgress& progress = player->progress[mode];
    if (progress.stage != stage) {
        progress.stage = stage;
        SaveOptions();
    }
    const LoadResult shown = ShowGameplay(true);
    if (shown.failed()) {
        ReportLoadFailure(kLostLevel, shown, &kThenBackAtTheMenu, Telling::kEachTime);
        return false;
    }
    return true;
}
