#pragma once
// Where the level's title stands over the board: at its layout place, unless one of its lines
// there would meet a hole or the frog; then the lines move up or down together, the least
// distance that keeps their ink off each of them and on the board.
#include <span>

// A line's inked box on the screen at its layout place: its first column and row, and the ones
// past its last.
struct TitleInk {
    int left, top, right, bottom;
};

// A round piece of the board the title keeps off: its centre and how far its picture reaches.
struct BoardDisc {
    int x, y, reach;
};

// The rows the title moves by: 0 where it stands clear, or where no move clears it.
int TitleShift(std::span<const TitleInk> lines, std::span<const BoardDisc> discs, int boardTop, int boardBottom);
