#pragma once
// What the player is told, said as text, on stderr at once and in the engine's message box over
// the window (a headless run, which has no box, says it on stderr only). What the game meets on its
// own is said once a run; what answers the player's own action is said each time it happens.
#include "engine/core/message_box.h"

// How often a text is said.
enum class Telling {
    // Once a run: the text is the cause, so the same failure met again (a picture on every lap of a
    // map, a save on every write) is said once, and each other one still is.
    kOnce,
    // Each time: the answer to something the player did (Continue, a map, a dialog opened), which
    // the player may do again and must not meet silence. A held key reaches the widgets once and a
    // box holds the main thread, so no storm of boxes follows.
    kEachTime,
};

// Says the formatted text once a run. Every message to the player comes through these.
void TellPlayer(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Says the formatted text as how asks; detail (ranges, offsets, full paths, the system's own words;
// null for none) goes on the stderr line only, after the text, and is not part of the cause.
void TellPlayerHow(Telling how, const char* detail, const char* format, ...) __attribute__((format(printf, 3, 4)));
// As TellPlayerHow; after runs once the box has been shown (or at once where it is not shown again).
void TellPlayerThen(Telling how, const char* detail, const AfterBox& after, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// As TellPlayerHow, where the text says a cause by its kind ("damaged") and cause (null for none)
// holds the words that tell it from another of that kind: said once for each.
void TellPlayerCause(Telling how, const char* cause, const char* detail, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A new run says everything again.
void ForgetWhatWasSaid();
// Whether this run has said anything yet.
bool SaidAnything();
