#pragma once
// The engine's words for a file that failed, keyed in the language table with their English.
#include "engine/ui/box_words.h"

// The reasons of our own readers, by their kind; each says what is wrong with the file.
inline constexpr BoxText kReasonCutShort{"STR_BOX_REASON_CUT_SHORT", "cut short"};
inline constexpr BoxText kReasonDamaged{"STR_BOX_REASON_DAMAGED", "damaged"};
inline constexpr BoxText kReasonNotInPacks{
    "STR_BOX_REASON_NOT_IN_PACKS", "not in the packs beside the program (%1$s)", {BoxArg::kPackList}};
inline constexpr BoxText kReasonNoMemory{"STR_BOX_REASON_NO_MEMORY", "no memory left"};
inline constexpr BoxText kReasonFolder{"STR_BOX_REASON_FOLDER", "a folder"};
inline constexpr BoxText kReasonNotReadable{"STR_BOX_REASON_NOT_READABLE", "not readable: %1$s", {BoxArg::kSystem}};
inline constexpr BoxText kReasonTooLarge{"STR_BOX_REASON_TOO_LARGE", "larger than %1$d MiB", {BoxArg::kNumber}};
inline constexpr BoxText kReasonKeptNamesTaken{"STR_BOX_REASON_KEPT_NAMES_TAKEN",
                                               "every name from %1$s.bad to %1$s.bad%2$d is taken",
                                               {BoxArg::kFile, BoxArg::kNumber}};

// The system's words for the errors saves and packs meet most, by their English: said in the
// player's language in a box, the system's own for any other error.
inline constexpr BoxText kSystemNoSpace{"STR_BOX_SYSTEM_NO_SPACE", "No space left on device"};
inline constexpr BoxText kSystemDenied{"STR_BOX_SYSTEM_DENIED", "Permission denied"};
inline constexpr BoxText kSystemReadOnly{"STR_BOX_SYSTEM_READ_ONLY", "Read-only file system"};
inline constexpr BoxText kSystemNotFound{"STR_BOX_SYSTEM_NOT_FOUND", "No such file or directory"};
inline constexpr BoxText kSystemNotFolder{"STR_BOX_SYSTEM_NOT_FOLDER", "Not a directory"};
inline constexpr BoxText kSystemNoMemory{"STR_BOX_SYSTEM_NO_MEMORY", "Cannot allocate memory"};
inline constexpr BoxText kSystemInOut{"STR_BOX_SYSTEM_IN_OUT", "Input/output error"};
inline constexpr const BoxText* kSystemWords[] = {&kSystemNoSpace,    &kSystemDenied,   &kSystemReadOnly, &kSystemNotFound,
                                                  &kSystemNotFolder, &kSystemNoMemory, &kSystemInOut};

// The file a failure is on, where it lies, and why (a reason above, or the system's text).
inline constexpr BoxText kFileInPack{"STR_BOX_FILE_IN_PACK",
                                     "The file %1$s in %2$s beside the program cannot be read: %3$s.",
                                     {BoxArg::kFile, BoxArg::kPack, BoxArg::kReason}};
inline constexpr BoxText kFileBesideProgram{"STR_BOX_FILE_BESIDE_PROGRAM",
                                            "The file %1$s beside the program cannot be read: %2$s.",
                                            {BoxArg::kFile, BoxArg::kReason}};
inline constexpr BoxText kFileInFolder{"STR_BOX_FILE_IN_FOLDER",
                                       "The file %1$s in the folder %2$s cannot be read: %3$s.",
                                       {BoxArg::kFile, BoxArg::kFolder, BoxArg::kReason}};
inline constexpr BoxText kFileNamed{
    "STR_BOX_FILE_NAMED", "The file %1$s cannot be read: %2$s.", {BoxArg::kFile, BoxArg::kReason}};
inline constexpr BoxText kNoFile{"STR_BOX_NO_FILE", "It cannot be made: %1$s.", {BoxArg::kReason}};
inline constexpr BoxText kNotMade{"STR_BOX_NOT_MADE", "It could not be made."};

// What follows a failure met in play that sends the player to the menu.
inline constexpr BoxText kThenBackAtTheMenu{"STR_BOX_BACK_AT_THE_MENU",
                                            "You are back at the menu, and your progress is kept."};

// A save file the game has not described.
inline constexpr BoxText kUnsaved{"STR_BOX_UNSAVED",
                                  "%1$s cannot be saved in the folder %2$s: %3$s. What was saved there before is kept, "
                                  "but nothing since.",
                                  {BoxArg::kFile, BoxArg::kFolder, BoxArg::kSystem}};
inline constexpr BoxText kSetAside{"STR_BOX_SET_ASIDE",
                                   "%1$s could not be read: %2$s. It is kept in the folder %3$s as %4$s, and a new one "
                                   "is begun.",
                                   {BoxArg::kFile, BoxArg::kReason, BoxArg::kFolder, BoxArg::kFile}};
inline constexpr BoxText kNotSetAside{
    "STR_BOX_NOT_SET_ASIDE",
    "%1$s could not be read: %2$s, and it cannot be kept aside: %3$s. It is left as it "
    "is in the folder %4$s, and nothing is saved over it.",
    {BoxArg::kFile, BoxArg::kReason, BoxArg::kReason, BoxArg::kFolder}};

// Out of memory, and a file the system let go of while it was in use.
inline constexpr BoxText kOutOfMemory{
    "STR_BOX_OUT_OF_MEMORY",
    "Kelo has run out of memory: what needed it could not be made, and what cannot go "
    "on without it says so. Closing other programs leaves Kelo more room."};
inline constexpr BoxText kLostHoldUndone{"STR_BOX_LOST_HOLD_UNDONE",
                                         "Kelo lost hold of the file %1$s while it used it: it could not be opened "
                                         "again, so what was to be read or written there is left undone. What the file "
                                         "held before is kept.",
                                         {BoxArg::kFile}};
inline constexpr BoxText kLostHoldUnread{"STR_BOX_LOST_HOLD_UNREAD",
                                         "Kelo lost hold of the file %1$s while it used it: it could not be opened "
                                         "again, so what was to be read from it is left unread. The file is kept as it "
                                         "was.",
                                         {BoxArg::kFile}};
inline constexpr BoxText kLostHoldRestored{"STR_BOX_LOST_HOLD_RESTORED",
                                           "Kelo lost hold of the file %1$s while it used it: it was opened again and "
                                           "read on, and nothing is lost.",
                                           {BoxArg::kFile}};

// Every text above, for the check that each fits the box in every language.
inline constexpr const BoxText* kFileFailureTexts[] = {
    &kReasonCutShort,   &kReasonDamaged,     &kReasonNotInPacks,  &kReasonNoMemory,
    &kReasonFolder,     &kReasonNotReadable, &kReasonTooLarge,    &kReasonKeptNamesTaken,
    &kFileInPack,       &kFileBesideProgram, &kFileInFolder,      &kFileNamed,
    &kNoFile,           &kNotMade,           &kThenBackAtTheMenu, &kUnsaved,
    &kSetAside,         &kNotSetAside,       &kOutOfMemory,       &kLostHoldUndone,
    &kLostHoldRestored, &kLostHoldUnread,    &kSystemNoSpace,     &kSystemDenied,
    &kSystemReadOnly,   &kSystemNotFound,    &kSystemNotFolder,   &kSystemNoMemory,
    &kSystemInOut};
