"""The damaged-pack check of the dialogs the player opens, run by damaged_play.py: a size's
keloui.txt lacking, in turn, each widget the code looked up while a dialog opened on whole packs
(at the first size) and each whole dialog (at every size), stored with a right CRC, and the
scripted player taking the way to the dialog. A case fails when the dialog neither opens nor says
the layout's damage (keloui.txt, named in the box and on stderr), each time the player asks for
it; when the player is left anywhere but where they asked; when the saves change; on a crash or a
hang. The dialogs are the game's own list of those the player opens, and the widgets what the
code looked for, so neither list is written here."""
import concurrent.futures
import os
import re

from damage_pack import contents, raw_records, stored, without_block, write_pack
from junk_entries import landscape

UI_FOLDERS = {"800x480": "ui_800x480", "640x480": "ui_vga", "320x240": "ui_qvga",
              "400x240": "ui_400x240", "320x320": "ui_320x320", "240x240": "ui_240x240"}


def layout_entry(size):
    return f"ui/{UI_FOLDERS[landscape(size)]}/keloui.txt"


def lacking(text, name):
    """The layout text without the description of the name, or None when it describes none."""
    line = re.search(r'^\w+: "' + re.escape(name) + r'"(?=\r?$)', text, re.M)
    return without_block(text, line.group(0)) if line else None


def judge(spelled, status, facts, err, timeout):
    """The findings of one run whose layout lacks a widget or dialog, as (kind, what)."""
    if status == "hang":
        return [("hang", f"no end after {timeout} s")]
    if facts is None:
        return [("crash", f"ended with {status}: {err.strip()[-300:]!r}")]
    if "failure" in facts:
        return [("check", facts["failure"])]
    said = [line for line in err.splitlines() if line.startswith("kelo: ")] + facts["box"]
    in_err, in_box = spelled in err, any(spelled in box for box in facts["box"])
    opened = facts["reached"] == "1"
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
    """(findings as damaged_play reports them, damaged runs, CPU seconds) of the dialogs at the size:
    each widget looked up and each whole dialog at the first size, each whole dialog at the others."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return check_with(runner, pool, size, first, timeout)


def check_with(runner, pool, size, first, timeout):
    common = os.path.join(runner.packs_dir, "_game_common.pak")
    records = raw_records(common)
    entry = layout_entry(size)
    text = contents(common)[entry].decode("utf-8")
    cpu = 0.0
    findings = []
    status, listed, _, err, seconds = runner.run(size, "dialogs")
    cpu += seconds
    if status != 0 or not listed or "failure" in listed:
        return [("route", size, "dialogs", "dialogs", "", f"on whole packs: exit {status}, facts {listed}, "
                 f"saying {err.strip()[-300:]!r}")], 0, cpu
    dialogs = listed["dialog"]
    cases = []
    for dialog, (status, facts, _, err, seconds) in zip(dialogs, pool.map(
            lambda dialog: runner.run(size, f"dialog {dialog}"), dialogs)):
        cpu += seconds
        if status != 0 or not facts or "failure" in facts or facts["reached"] != "1":
            findings.append(("route", size, f"dialog {dialog}", "dialog", "", f"on whole packs: exit {status}, "
                             f"facts {facts}, saying {err.strip()[-300:]!r}"))
            continue
        cases.append((dialog, dialog))
        if first:
            cases += [(dialog, widget) for widget in facts["looked"]]
    spelled = entry.replace("/", "\\")

    def one(case):
        dialog, name = case
        damaged_text = lacking(text, name)
        if damaged_text is None:
            return case, [("no block", f"{entry} describes no {name}")], 0.0
        damaged = runner.scratch_file()
        write_pack(damaged, records, {entry: stored(damaged_text.encode("utf-8"))})
        status, facts, _, err, seconds = runner.run(size, f"dialog {dialog}", (damaged, "_game_common.pak"))
        return case, judge(spelled, status, facts, err, timeout), seconds

    for (dialog, name), found, seconds in pool.map(one, cases):
        cpu += seconds
        lacks = "the whole dialog" if name == dialog else name
        findings += [(kind, size, f"dialog {dialog}", "dialog", f"{spelled} lacking {lacks}", what)
                     for kind, what in found]
    return findings, len(cases), cpu
