#!/usr/bin/env python3
"""Starts the real program, headless, on save folders the scripted player made by play (kept in
tests/data/saves), on folders as a stop leaves them where global.opt is written at the close only
(tests/data/stopped_folders), and on copies with one byte of a key, an id or a stage changed, and
checks what a start does with each: what it says on stderr, and what becomes of the files.
   saves_folders.py <kelo> <test data folder>
 - every kept folder starts in silence and keeps its saved games byte for byte;
 - every stopped folder starts twice in silence, its saved games as they were;
 - two saved games under one key (YAXUN's adventure key 4 moved onto TONAL's 2) are said at every
   start, naming that key's player, and neither file changes;
 - a board further on than its player's stage (ITZEL's adventure stage lowered below her board) is
   said by nobody at the start;
 - a door's screen beside a stage it cannot be shown at (ITZEL's stage 6 lowered to 1) is said;
 - saved games under no player's key (YAXUN's id changed) are said once: a copy of the store keeps
   them byte for byte, they leave the store, and the next start is silent."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# global.opt: the engine's settings, the game block's version, count and current player, then the
# players' slots; in a slot the name, highest stage, map ranks, two flags and mode come before the
# adventure's stage, and the id ends it.
SLOTS_AT, SLOT_BYTES, STAGE_IN_SLOT, ID_IN_SLOT = 207, 218, 54, 214


def records(store):
    """(offset of the key, key) of each saved game, in the store's order."""
    count = struct.unpack_from("<i", store, 0)[0]
    found = []
    for i in range(count):
        at = struct.unpack_from("<i", store, 4 + 8 * i + 4)[0]
        found.append((at, struct.unpack_from("<i", store, at)[0]))
    return found


def put_word(data, at, value):
    return data[:at] + struct.pack("<i", value) + data[at + 4:]


def start(kelo, folder):
    """What one headless start said on stderr."""
    env = dict(os.environ, KELO_HEADLESS="1", KELO_FRAMES="400", KELO_SAVE_DIR=folder)
    run = subprocess.run([kelo], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    if run.returncode != 0:
        raise SystemExit(f"{folder}: kelo ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
    lock = os.path.join(folder, "Kelo_Window.lock")
    if os.path.exists(lock):
        os.remove(lock)
    return run.stderr.decode(errors="replace")


def read(folder, name):
    path = os.path.join(folder, name)
    return open(path, "rb").read() if os.path.exists(path) else None


def main():
    kelo, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    kept, stopped = os.path.join(data, "saves"), os.path.join(data, "stopped_folders")
    work = tempfile.mkdtemp(prefix="kelo_saves_")
    failures = []

    def lay(name, profile, options=None, store=None, source=kept):
        folder = os.path.join(work, name)
        shutil.copytree(os.path.join(source, profile), folder)
        if options is not None:
            open(os.path.join(folder, "global.opt"), "wb").write(options)
        if store is not None:
            open(os.path.join(folder, "saveresume.dat"), "wb").write(store)
        return folder

    def expect(what, ok, said=""):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what + (": " + said if said else ""))

    for profile in sorted(os.listdir(kept)):
        folder = lay("healthy_" + profile, profile)
        store = read(folder, "saveresume.dat")
        said = start(kelo, folder)
        expect(f"{profile} starts in silence", said == "", said)
        expect(f"{profile} keeps its saved games", read(folder, "saveresume.dat") == store)

    for name in sorted(os.listdir(stopped)):
        folder = lay("stopped_" + name, name, source=stopped)
        store = read(folder, "saveresume.dat")
        for turn in ("first", "second"):
            said = start(kelo, folder)
            expect(f"{name} starts in silence the {turn} time", said == "", said)
        expect(f"{name} keeps its saved games", read(folder, "saveresume.dat") == store)

    three = "three_players_with_both_modes"
    options = read(os.path.join(kept, three), "global.opt")
    store = read(os.path.join(kept, three), "saveresume.dat")
    keys = records(store)
    moved = next(at for at, key in keys if key == 4)
    folder = lay("two_under_one_key", three, store=put_word(store, moved, 2))
    laid = read(folder, "saveresume.dat")
    for turn in ("first", "second"):
        said = start(kelo, folder)
        expect(f"two saved games under one key are said at the {turn} start",
               "TONAL's saved adventure could not be matched: saveresume.dat holds 2 saved games" in said, said)
    expect("two saved games under one key change neither file",
           read(folder, "saveresume.dat") == laid and read(folder, "global.opt") == options)

    stage = SLOTS_AT + STAGE_IN_SLOT
    folder = lay("board_ahead", three, options=put_word(options, stage, struct.unpack_from("<i", options, stage)[0] - 1))
    said = start(kelo, folder)
    expect("a board further on than its player's stage starts in silence", said == "", said)

    temple = "temple_and_door_screens"
    temple_options = read(os.path.join(kept, temple), "global.opt")
    folder = lay("door_not_shown", temple, options=put_word(temple_options, stage, 1))
    said = start(kelo, folder)
    expect("a door's screen beside a stage it cannot be shown at is said",
           "ITZEL's saved adventure could not be matched" in said, said)

    folder = lay("no_players_key", three, options=put_word(options, SLOTS_AT + 2 * SLOT_BYTES + ID_IN_SLOT, 40))
    said = start(kelo, folder)
    expect("saved games under no player's key are said",
           "2 saved games in saveresume.dat could not be matched, an adventure and a gauntlet among them" in said, said)
    expect("a copy keeps them byte for byte", read(folder, "saveresume.dat.bad") == store)
    left = read(folder, "saveresume.dat")
    expect("and they leave the store", sorted(key for _, key in records(left)) == [0, 1, 2, 3])
    said = start(kelo, folder)
    expect("the next start is silent", said == "", said)

    shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
