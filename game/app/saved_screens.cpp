#include "game/app/saved_screens.h"

#include "game/app/game_app.h"
#include "game/screens/adventure_map_screen.h"
#include "game/screens/end_screen.h"
#include "game/screens/gauntlet_map_screen.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/temple_complete_screen.h"

namespace {

constexpr SavedScreen kSavedScreens[] = {
    {kScreenIdGameplay, kSlotGameplay, -1, -1, true},
    {kScreenIdAdventureMap, kSlotAdventureMap, 0, AdventureMapScreen::kRecordBytes, false},
    {kScreenIdGauntletMap, kSlotGauntletMap, 1, GauntletMapScreen::kRecordBytes, false},
    {kScreenIdTempleComplete, kSlotTempleComplete, 0, TempleCompleteScreen::kRecordBytes, false},
    {kScreenIdStageComplete, kSlotStageComplete, 0, StageCompleteScreen::kRecordBytes, false},
    {kScreenIdEnd, kSlotEnd, 0, EndScreen::kRecordBytes, false},
};

}  // namespace

std::span<const SavedScreen> SavedScreens()
{
    return kSavedScreens;
}

const SavedScreen* FindSavedScreen(int32_t id)
{
    for (const SavedScreen& screen : SavedScreens()) {
        if (screen.id == id)
            return &screen;
    }
    return nullptr;
}

const SavedScreen* SavedScreenOfSlot(int slot)
{
    for (const SavedScreen& screen : SavedScreens()) {
        if (screen.slot == slot)
            return &screen;
    }
    return nullptr;
}
