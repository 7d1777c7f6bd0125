/*
 * Finds how far to move a title vertically so that none of its lines overlaps a disc or leaves the
 * board. It tries the title where it stands first. Otherwise it tries candidate shifts, each
 * checked by Clear, which checks every line against every disc through Meets.
 */
#include "game/play/level_title.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The pixels of air kept between a line's ink and a disc.
constexpr int kAir = 1;

// Clamps the disc centre into the line's box, shifted down by dy and grown by kAir on each side,
// to get the box's nearest point. It then compares the squared distance with reach squared in 64
// bits. Because the test is strict, a disc whose reach exactly touches the grown box does not meet
// it.
bool Meets(const TitleInk& line, int dy, const BoardDisc& disc)
{
    const int nearX = std::clamp(disc.x, line.left - kAir, line.right - 1 + kAir);
    const int nearY = std::clamp(disc.y, line.top + dy - kAir, line.bottom - 1 + dy + kAir);
    const int64_t dx = disc.x - nearX, dy2 = disc.y - nearY;
    return dx * dx + dy2 * dy2 < int64_t(disc.reach) * disc.reach;
}

// With no lines this is true; otherwise every shifted line must lie within the board rows and meet
// no disc.
bool Clear(std::span<const TitleInk> lines, std::span<const BoardDisc> discs, int dy, int boardTop, int boardBottom)
{
    for (const TitleInk& line : lines) {
        if (line.top + dy < boardTop || line.bottom + dy > boardBottom)
            return false;
        for (const BoardDisc& disc : discs)
            if (Meets(line, dy, disc))
                return false;
    }
    return true;
}

}  // namespace

// When no candidate clears, this returns 0. Because the comparison is strict, ties keep the first
// candidate found. For example, a disc at y 100 with reach 10 and a line with bottom 85 give the
// upward candidate 100 - 10 - 1 - 85 = 4.
int TitleShift(std::span<const TitleInk> lines, std::span<const BoardDisc> discs, int boardTop, int boardBottom)
{
    if (Clear(lines, discs, 0, boardTop, boardBottom))
        return 0;
    // The places worth trying: each line just above or just below each disc.
    int best = 0;
    bool found = false;
    for (const BoardDisc& disc : discs)
        for (const TitleInk& line : lines)
            for (int dy : {disc.y - disc.reach - kAir - line.bottom, disc.y + disc.reach + kAir - line.top})
                if ((!found || std::abs(dy) < std::abs(best)) && Clear(lines, discs, dy, boardTop, boardBottom)) {
                    best = dy;
                    found = true;
                }
    return best;
}
