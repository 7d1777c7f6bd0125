#pragma once
// A board record read back at a screen size other than the one it was played at. Every size shares
// one save folder, but the record holds that size's pixels: each ball's distance along its track,
// the frog's place, each track's length. Each level's tracks are one design track per curve file
// variant, drawn at each game area's scale, so the record's track lengths and frog place tell the
// game area it was written at; the board is then laid on this size's tracks: each ball at its place
// on the design track, in its order and colour, balls that touch still touching at this size's
// spacing, speeds in this size's pixels, the frog where this size's level puts it. A shot in flight
// and the passing effects (explosions, particles) go; a coin stays where its spot is.
#include <cstdint>

#include "engine/core/fixed.h"

class GameplayScreen;

// What the level laid out at this size, before the record's words replaced it.
struct LevelAtThisSize {
    Fixed curveLength[2];
    FixedRect frog;
};

enum class BoardSize {
    kThisSize,    // written at this size: it stands as it was read
    kCarried,     // written at another game area and laid on this size's tracks
    kNotCarried,  // its tracks are none of its level's at any game area: it cannot be laid here
};

// Taken once the level is laid out and before the record is read.
LevelAtThisSize TakeLevelAtThisSize(GameplayScreen& screen);

// Once the whole record is read: which size it was written at, and the board laid on this size's
// tracks where it was another's. A board that cannot be carried is left as read, to be dropped.
BoardSize CarryToThisSize(GameplayScreen& screen, const LevelAtThisSize& level);
