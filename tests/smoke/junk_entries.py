#!/usr/bin/env python3
"""Damages every entry of the shipped packs in turn, in each of damage_pack's ways (junk, cut to
half, cut by its last bytes, zeroed), and runs the real program on each.
   junk_entries.py <kelo> [--jobs N] [SIZE...]
Each run is headless, 200 frames, with KELO_SHOT, on an empty save folder, or (for junk) on the
saves an undamaged run wrote. An entry fails the check when the run
 - ends with 0 but its picture differs from the undamaged run's (a damaged file taken in silence),
   unless the allow-list below says why that is right;
 - ends with 1 without naming the damaged entry on stderr, and the pack that holds it;
 - ends with 1 and has written in the save folder: its box says the saved games are left as they
   were, so an empty folder stays without saves and each save stays the file it was;
 - says anything against a save (a first start has none; the laid ones are whole);
 - ends any other way (a crash, a hang).
The resolution pack of each size (a turned size: the pack of its landscape twin) is damaged entry
by entry at that size, with the common pack's UI folder for it; the rest of the common pack at the
first size given."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

from damage_pack import contents, damaged_copies, raw_records, stored, write_pack

FRAMES = 200
# The UI folder of the common pack that each size reads.
UI_FOLDERS = {"800x480": "ui_800x480", "640x480": "ui_vga", "320x240": "ui_qvga",
              "400x240": "ui_400x240", "320x320": "ui_320x320", "240x240": "ui_240x240"}
# Entries whose damage may change the picture while the run goes on, and the behaviour that
# allows it: (suffix of the name, why).
ALLOWED = [("_eff.jpg", "a font's colour texture that cannot be used leaves the font in flat colour")]
# The damage whose runs start on saves rather than on an empty folder.
ON_SAVES = "junk"
# What a run leaves in its save folder besides the saves: the lock of the single instance.
LOCK = "Kelo_Window.lock"


def landscape(size):
    width, height = (int(side) for side in size.split("x"))
    return f"{max(width, height)}x{min(width, height)}"


def allowed(name):
    for suffix, why in ALLOWED:
        if name.endswith(suffix):
            return why
    return None


def lay_copy(program, packs_dir, damaged, work):
    """A folder of its own holding the program and the packs, as the program looks for them
    beside itself: links where they can be made; damaged is (the damaged pack's file, moved in,
    the name of the pack it stands for) or None. Answers the program's path there."""
    os.makedirs(work)
    own = os.path.basename(program)
    packs = [p for p in os.listdir(packs_dir) if p.startswith("_game_") and p.endswith(".pak")]
    for name, source in [(own, program)] + [(p, os.path.join(packs_dir, p)) for p in packs]:
        if damaged and name == damaged[1]:
            continue
        try:
            os.link(source, os.path.join(work, name))
        except OSError:
            shutil.copy(source, os.path.join(work, name))
    if damaged:
        os.replace(damaged[0], os.path.join(work, damaged[1]))
    return os.path.join(work, own)


def lay_saves(folder, saves):
    """Writes the saves (name -> bytes) into the folder; answers each one's (inode, mtime) stamp."""
    os.makedirs(folder)
    for name, data in saves.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return {name: stamp(os.path.join(folder, name)) for name in saves}


def stamp(path):
    info = os.stat(path)
    return info.st_ino, info.st_mtime_ns


def saves_left(folder):
    """The saves in the folder after a run, by name."""
    if not os.path.isdir(folder):
        return {}
    found = {}
    for name in os.listdir(folder):
        if name != LOCK:
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = f.read()
    return found


def written(folder, laid, stamps):
    """What a run did to the saves laid in the folder (none when empty), or None: each must stay the
    file it was, and nothing else be made."""
    left = saves_left(folder)
    for name in sorted(set(left) | set(laid)):
        if name not in laid:
            return f"{name} made"
        if name not in left:
            return f"{name} removed"
        if left[name] != laid[name]:
            return f"{name} changed"
        if stamp(os.path.join(folder, name)) != stamps[name]:
            return f"{name} written again"
    return None


def run(kelo, packs_dir, size, damaged, work, saves=None):
    """(status, stderr, picture bytes or None, what it did to the saves or None, the saves it left)
    of one run in a folder of its own; damaged is (the damaged pack's file, the name of the pack it
    stands for) or None; saves (name -> bytes) are laid in its save folder first."""
    program = lay_copy(kelo, packs_dir, damaged, work)
    shot = os.path.join(work, "shot.png")
    folder = os.path.join(work, "save")
    stamps = lay_saves(folder, saves) if saves else {}
    env = dict(os.environ, KELO_HEADLESS="1", KELO_SCREEN=size, KELO_FRAMES=str(FRAMES), KELO_SHOT=shot,
               KELO_SAVE_DIR=folder)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        _, said = process.communicate(timeout=120)
        status = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        _, said = process.communicate()
        status = "hang"
    picture = None
    if os.path.exists(shot):
        with open(shot, "rb") as f:
            picture = f.read()
    changed, left = written(folder, saves or {}, stamps), saves_left(folder)
    shutil.rmtree(work, ignore_errors=True)
    return status, said.decode(errors="replace"), picture, changed, left


def program_jobs_sizes(argv, usage):
    """(program, jobs, sizes) of "<program> [--jobs N] [SIZE...]", or None after printing usage."""
    args = argv[1:]
    jobs = os.cpu_count() or 4
    if "--jobs" in args:
        at = args.index("--jobs")
        jobs = int(args[at + 1])
        del args[at:at + 2]
    if not args:
        print(usage, file=sys.stderr)
        return None
    return os.path.abspath(args[0]), jobs, args[1:] or ["800x480"]


def main(argv):
    parsed = program_jobs_sizes(argv, __doc__)
    if not parsed:
        return 2
    kelo, jobs, sizes = parsed
    packs_dir = os.path.dirname(kelo)
    common = os.path.join(packs_dir, "_game_common.pak")
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="kelo_junk_")
    try:
        records, entries = {}, {}
        cases = []
        for i, size in enumerate(sizes):
            pack = os.path.join(packs_dir, f"_game_{landscape(size)}.pak")
            for path in (pack, common):
                if path not in records:
                    records[path], entries[path] = raw_records(path), contents(path)
            names = [(pack, info.filename) for info, _ in records[pack]]
            ui = f"ui/{UI_FOLDERS[landscape(size)]}/"
            names += [(common, info.filename) for info, _ in records[common]
                      if info.filename.startswith(ui) or (i == 0 and not info.filename.startswith("ui/ui_"))]
            cases += [(size, path, name, damage) for path, name in names
                      for damage, _ in damaged_copies(entries[path][name])]

        def one(case):
            number, (size, pack, name, damage) = case
            work = os.path.join(scratch, str(number))
            damaged = os.path.join(scratch, f"{number}.pak")
            data = dict(damaged_copies(entries[pack][name]))[damage]
            write_pack(damaged, records[pack], {name: stored(data)})
            return case[1], run(kelo, packs_dir, size, (damaged, os.path.basename(pack)), work,
                                saves[size] if damage == ON_SAVES else None)

        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            undamaged = dict(zip(sizes, pool.map(
                lambda size: run(kelo, packs_dir, size, None, os.path.join(scratch, "whole_" + size)), sizes)))
            # The saves a start writes, laid for the runs on saves and for an undamaged one beside them.
            saves = {size: undamaged[size][4] for size in sizes}
            on_saves = dict(zip(sizes, pool.map(
                lambda size: run(kelo, packs_dir, size, None, os.path.join(scratch, "saves_" + size), saves[size]),
                sizes)))
            for size in sizes:
                for status, said, picture, _, _ in (undamaged[size], on_saves[size]):
                    if status != 0 or not picture:
                        print(f"the undamaged run at {size} ended with {status}:\n{said}")
                        return 1
                if not saves[size].get("global.opt"):
                    print(f"the undamaged run at {size} wrote no global.opt")
                    return 1
            results = list(pool.map(one, enumerate(cases)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    findings = []
    refused = 0
    for (size, pack, name, damage), (status, said, picture, changed, _) in results:
        spelled = name.replace("/", "\\")
        where = f"{size} {os.path.basename(pack)} {spelled} ({damage})"
        whole = on_saves[size] if damage == ON_SAVES else undamaged[size]
        if status == 0:
            if picture != whole[2] and not allowed(spelled):
                findings.append(f"{where}: ended with 0 and a different picture, saying: {said.strip()!r}")
        elif status == 1:
            refused += 1
            if spelled not in said:
                findings.append(f"{where}: ended with 1 without naming it: {said.strip()!r}")
            elif f"{spelled} in {os.path.basename(pack)} beside the program" not in said:
                findings.append(f"{where}: ended with 1 without naming the pack it lies in: {said.strip()!r}")
            # The saves of a first start are none, and the laid ones whole: nothing may be said
            # against them, nor written.
            if any(save in said for save in ("global.opt", "saveresume.dat")):
                findings.append(f"{where}: ended with 1 blaming a save: {said.strip()!r}")
            if changed:
                findings.append(f"{where}: ended with 1 and {changed} in the save folder "
                                f"({'laid with saves' if damage == ON_SAVES else 'empty'})")
        else:
            findings.append(f"{where}: ended with {status}: {said.strip()[-300:]!r}")
    for finding in findings:
        print(finding)
    print(f"{len(cases)} damaged entries at {' '.join(sizes)}: {refused} refused, {len(findings)} findings, "
          f"{time.monotonic() - started:.0f} s")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
