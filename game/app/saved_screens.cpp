#include "game/app/saved_screens.h"

#include <limits>

#include "game/screens/adventure_map_screen.h"
#include "game/screens/end_screen.h"
#include "game/screens/gauntlet_map_screen.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/temple_complete_screen.h"
#include "game/tables/progression.h"

namespace {

constexpr int32_t kAnyStage = std::numeric_limits<int32_t>::min();
constexpr int32_t kToAnyStage = std::numeric_limits<int32_t>::max();

constexpr SavedScreen kSavedScreens[] = {
    {kScreenIdGameplay, kSlotGameplay, -1, -1, true, kAnyStage, kToAnyStage},
    {kScreenIdAdventureMap, kSlotAdventureMap, 0, AdventureMapScreen::kRecordBytes, false, kAnyStage, kToAnyStage},
    {kScreenIdGauntletMap, kSlotGauntletMap, 1, GauntletMapScreen::kRecordBytes, false, kAnyStage, kToAnyStage},
    // Its way on reads the stage (the map, the final stage, or the won statistics past the last).
    {kScreenIdTempleComplete, kSlotTempleComplete, 0, TempleCompleteScreen::kRecordBytes, false, 0,
     kAdventureWonStage},
    // Its caption names the door of the stage before the one reached, and its picture that stage's map.
    {kScreenIdStageComplete, kSlotStageComplete, 0, StageCompleteScreen::kRecordBytes, false, 2, kAdventureWonStage},
    {kScreenIdEnd, kSlotEnd, 0, EndScreen::kRecordBytes, false, 0, kAdventureWonStage},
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

const char* ResumeRecordName(int mode)
{
    return mode == 1 ? "Gauntlet Save" : "Adventure Save";
}
