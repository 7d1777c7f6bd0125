#pragma once
// The slots of the screens the game switches between, and the ids a resume record names them by.

// The screen kinds, one slot each; at most one holds a screen after a switch.
enum ScreenSlot {
    kSlotGameplay,
    kSlotStartMenu,
    kSlotLoader,
    kSlotAdventureMap,
    kSlotGauntletMap,
    kSlotStageComplete,
    kSlotTempleComplete,
    kSlotEnd,
    kSlotHelp,
    kSlotAbout,
    kScreenSlotCount,
};

// The id a resume record begins with: which screen it brings back (0 is none).
enum ScreenId {
    kScreenIdGameplay = 1,
    kScreenIdAdventureMap = 2,
    kScreenIdGauntletMap = 3,
    kScreenIdStageComplete = 5,
    kScreenIdTempleComplete = 6,
    kScreenIdEnd = 7,
};
