#include "engine/core/file_failures.h"
#include "engine/core/record_store.h"
#include "engine/core/tell_player.h"
#include "engine/ui/box_words.h"
#include "game/app/game_app.h"
#include "game/app/game_box_texts.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/tables/progression.h"

// A board played at another screen size is laid on this size's tracks as it is read back; one
// whose tracks are none of its level's at any size (a game of another version, a damaged length)
// cannot be. Kept, it would be met at every Continue: the store as it is goes into a copy, the
// record out of it, and the board's stage begins afresh, the profile keeping all it holds.

bool GameApp::BeginAtThisSize(int32_t key, int32_t stage, const Copies& alreadyKept)
{
    PlayerRecord* player = PlayerInUse();
    ProfileStore* profiles = GetProfiles();
    if (!player || !profiles || !resumeStore_ || stage < 1)
        return false;
    const int mode = player->mode == 1 ? 1 : 0;
    String name;
    const char* who = PlayerName(*profiles, profiles->GetCurrentIndex(), name);
    char place[kSaidBytes / 8];
    PlaceOfStage(place, sizeof place, mode, stage);
    const char* path = resumeStore_->GetPath().CStr();
    const ShownName store(path && *path ? path : "saveresume.dat");
    // Offered again it would bring nothing each time, and be copied again: it goes once a copy is kept.
    const bool letGo = Remove(&key, 1, true, alreadyKept.store, [&](const Copies& kept, const char* why, const AfterBox& after) {
        BoxSentences box;
        box.Add(kBoardOfNoSize[mode], {who, place});
        if (!kept.store[0])
            box.Add(why).Add(kBoardOfNoSizeLeft, {store.Folder()});
        else
            box.Add(kStoreKept, {store.Name(), store.Folder(), ShownName(kept.store).Name()})
                .Add(kBoardOfNoSizeBegun, {place});
        // The answer to Continue, each time it is chosen.
        box.Tell(Telling::kEachTime, store.CStr(), after);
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
