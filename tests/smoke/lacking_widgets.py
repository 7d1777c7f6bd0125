"""The damaged-pack check of the dialogs the player opens and of the screens, run by
damaged_play.py: a size's keloui.txt lacking, in turn, each widget the code looked up while a
dialog opened or on the way to a screen on whole packs (at the first size) and each whole dialog
(at every size), and the sprite script that declares it lacking, in turn, each sprite set the code
looked up while a dialog opened (at the first size, each set in the first dialog that looks it
up), stored with a right CRC, and the scripted
player taking the way there. A case fails when the dialog or screen neither opens nor says the
damaged file's damage (keloui.txt or the sprite script, named in the box and on stderr), each time
the player asks for it; when the player is left anywhere but where they asked; when the saves
change; on a crash or a hang. The dialogs are the game's own list of those the player opens, and
the widgets and sets what the code looked for, so no list of them is written here."""
import concurrent.futures
import os
import re

from damage_pack import contents, raw_records, stored, without_block, write_pack
from junk_entries import landscape

# The screens whose widgets the code looks up on the way to them, taken away at the first size:
# the damaged_play routes that reach each (play without a map: the first stage's board).
SCREENS = ["adventure", "gauntlet", "help", "about", "play", "temple", "end"]
UI_FOLDERS = {"800x480": "ui_800x480", "640x480": "ui_vga", "320x240": "ui_qvga",
              "400x240": "ui_400x240", "320x320": "ui_320x320", "240x240": "ui_240x240"}


def layout_entry(size):
    return f"ui/{UI_FOLDERS[landscape(size)]}/keloui.txt"


def lacking(text, name):
    """The layout text without the description of the name, or None when it describes none."""
    line = re.search(r'^\w+: "' + re.escape(name) + r'"(?=\r?$)', text, re.M)
    return without_block(text, line.group(0)) if line else None


def declaring(entries, name):
    """(entry, its text without the set's block) of the sprite script that declares the set, or
    None."""
    for entry, data in entries.items():
        if entry.endswith(".txt"):
            text = data.decode("utf-8", errors="replace")
            damaged = without_block(text, f"set = {name}")
            if damaged is not None:
                return entry, damaged
    return None


def judge(spelled, screen, status, facts, err, timeout):
    """The findings of one run whose layout lacks a widget or dialog, as (kind, what). A screen's
    route has opened where the player is left on that screen, short of its checkpoint (which may
    look for what it lacks) or not."""
    if status == "hang":
        return [("hang", f"no end after {timeout} s")]
    if facts is None:
        return [("crash", f"ended with {status}: {err.strip()[-300:]!r}")]
    if "failure" in facts:
        return [("check", facts["failure"])]
    said = [line for line in err.splitlines() if line.startswith("kelo: ")] + facts["box"]
    in_err, in_box = spelled in err, any(spelled in box for box in facts["box"])
    opened = facts["reached"] == "1" or (screen and facts["left"] == "screen")
    refused_start = facts["left"] == "ended" and facts["menu"] == "0" and facts["exit"] == "1"
    findings = []
    if said and not (in_err and in_box):
        findings.append(("unnamed", f"{'opened' if opened else 'not opened'}, saying: {' | '.join(said)[:300]!r}"
                         if not (in_err or in_box) else f"named in the {'box' if in_box else 'stderr'} only"))
    elif not opened and not said:
        findings.append(("silent", f"did not open and said nothing, left on {facts['left']}"))
    if not opened and not refused_start:
        if facts["left"] not in ("menu", "screen"):
            findings.append(("no screen", f"left on {facts['left']} (exit {facts['exit']})"))
        elif said and not any(spelled in box for box in facts["again_box"]):
            findings.append(("unanswered", f"a second try, left on {facts.get('again_left')}, was not answered: "
                             f"{' | '.join(facts['again_box'])[:300]!r}"))
    if facts["saves"] not in ("kept", "not checked"):
        findings.append(("saves", facts["saves"]))
    sanitizer = re.search(r"(ERROR: \w+Sanitizer|runtime error:).*", err)
    if sanitizer:
        findings.append(("crash", f"the sanitizers say: {sanitizer.group(0)[:300]}"))
    if isinstance(status, int) and status < 0:
        findings.append(("crash", f"signal {-status} after its facts"))
    return findings


def check_size(runner, size, first, jobs, timeout):
    """(findings as damaged_play reports them, damaged runs, CPU seconds) at the size: each widget
    looked up and each whole dialog at the first size, each whole dialog at the others."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return check_with(runner, pool, size, first, timeout)


def check_with(runner, pool, size, first, timeout):
    common = os.path.join(runner.packs_dir, "_game_common.pak")
    records = raw_records(common)
    entries = contents(common)
    entry = layout_entry(size)
    text = entries[entry].decode("utf-8")
    cpu = 0.0
    findings = []
    status, listed, _, err, seconds = runner.run(size, "dialogs")
    cpu += seconds
    if status != 0 or not listed or "failure" in listed:
        return [("route", size, "dialogs", "dialogs", "", f"on whole packs: exit {status}, facts {listed}, "
                 f"saying {err.strip()[-300:]!r}")], 0, cpu
    routes = [f"dialog {dialog}" for dialog in listed["dialog"]] + (SCREENS if first else [])
    cases = []
    sets_met = set()
    for route, (status, facts, _, err, seconds) in zip(routes, pool.map(lambda route: runner.run(size, route),
                                                                         routes)):
        cpu += seconds
        if status != 0 or not facts or "failure" in facts or facts["reached"] != "1":
            findings.append(("route", size, route, route.split(" ")[0], "", f"on whole packs: exit {status}, "
                             f"facts {facts}, saying {err.strip()[-300:]!r}"))
            continue
        dialog = route.split(" ")[1] if route.startswith("dialog ") else None
        if dialog:
            cases.append((route, dialog))
        if first:
            cases += [(route, widget) for widget in facts["looked"]]
            # Each set once, in the first dialog that looks it up: every dialog's widgets load their
            # sets alike, so a set shared by many dialogs (a panel's pieces) needs one of them.
            for name in facts["set"] if dialog else []:
                if name not in sets_met:
                    sets_met.add(name)
                    cases.append((route, f"set {name}"))

    def one(case):
        route, name = case
        if name.startswith("set "):
            script = declaring(entries, name[len("set "):])
            if script is None:
                return case, "the sprite scripts", [("no block", f"no sprite script declares {name}")], 0.0
            changed, damaged_text = script
        else:
            changed, damaged_text = entry, lacking(text, name)
            if damaged_text is None:
                return case, entry, [("no block", f"{entry} describes no {name}")], 0.0
        damaged = runner.scratch_file()
        write_pack(damaged, records, {changed: stored(damaged_text.encode("utf-8"))})
        status, facts, _, err, seconds = runner.run(size, route, (damaged, "_game_common.pak"))
        spelled = changed.replace("/", "\\")
        return case, spelled, judge(spelled, not route.startswith("dialog "), status, facts, err, timeout), seconds

    for (route, name), spelled, found, seconds in pool.map(one, cases):
        cpu += seconds
        lacks = "the whole dialog" if route == f"dialog {name}" else name
        findings += [(kind, size, route, route.split(" ")[0], f"{spelled} lacking {lacks}", what)
                     for kind, what in found]
    return findings, len(cases), cpu
