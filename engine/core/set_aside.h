#pragma once
// A save file that cannot be read is kept beside its new one, never written over: it moves to
// the first free name of "<path>.bad", "<path>.bad1" ... "<path>.bad9", and the move is said.
#include <cstddef>

#include "engine/core/strings.h"
#include "platform/base.h"
#include "platform/outcome.h"

// How many damaged copies of one save are kept; with all names taken nothing more is set aside.
constexpr int kSetAsideNames = 10;

// Moves whatever lies at path (a file, a folder, a pipe) to the first free name and says where,
// with the reason it could not be read when given (and its detail, for the stderr line), and the
// path it now has to keptAs when given. False when no name is free or the move failed: the thing
// stays where it is and it is said why.
bool SetAsideDamaged(const char* path, const char* reason = nullptr, const char* detail = nullptr,
                     String* keptAs = nullptr);

// Copies the file at path, which stays where it is and in use, to the first free of the same
// names: written whole beside it, flushed, then moved there, never over an earlier one; a copy
// already kept that holds the same bytes serves instead, so a run cut short before it used its copy
// leaves no second one for the next to make. The path of
// the copy goes to kept; nothing is said, the caller says what the copy keeps. Refused with the
// reason (every name taken, the system's text) when no copy could be made; no part of one is left.
Outcome CopyAside(const char* path, char* kept, size_t keptSize);
