#!/usr/bin/env bash
# The message boxes met once the language is known, in a window in each of the game's languages
# (the language set in the laid global.opt): a Continue whose level's curve file is damaged, the
# gauntlet's map whose picture is, the players and options that cannot be saved to a full folder
# as the window closes (where a small tmpfs can be mounted), and a damaged saveresume.dat set
# aside; and the saves' boxes: a door's screen beside a stage it does not follow said at the start
# and let go at its Continue, a saved game under no player's key (its player's id changed) said at
# the same start, and a board behind its profile played at Continue (a new adventure stopped before
# the close wrote global.opt). Each box must be over the game's window within the smallest
# desktop, and its stderr line in the player's language with no English words of the game's own left
# in it. The question of a gauntlet's board further on than its player's level is kept too. The
# frames go to the look folder.
#   box_languages.sh <kelo> [look folder]
set -uo pipefail
kelo=$(realpath -s "$1")
for tool in Xvfb xdotool xwd xwininfo; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../data
work=$(mktemp -d /tmp/kelo_boxes_XXXXXX)
# shellcheck source=tests/smoke/play_window.sh
source "$here/play_window.sh"
look_dir=${2:-$(dirname "$kelo")/look/box_languages}
mkdir -p "$look_dir"
rm -f "$look_dir"/*.png
mounted=
trap 'play_cleanup; [ -z "$mounted" ] || umount "$mounted"; rm -rf "$work"' EXIT

# Words of each box, by language: the Continue, the map, the full folder, the set-aside, the saved
# games under no player's key, the held door's screen at the start and at its Continue, the board
# behind its profile.
WORDS=("The saved adventure of ITZEL cannot be continued.|The gauntlet's map cannot be shown.|The players and options cannot be saved|The games left in play could not be read|A saved adventure in saveresume.dat could not be matched|ITZEL's saved adventure could not be matched: the one|and the saved game is taken out of it.|ITZEL's saved adventure stands behind the profile in global.opt"
    "Das gespeicherte Abenteuer des Spielers ITZEL kann|Die Karte der Bewährung|Die Spieler und Optionen können nicht|Die laufenden Spiele konnten nicht|Ein gespeichertes Abenteuer in saveresume.dat konnte nicht zugeordnet|Das gespeicherte Abenteuer des Spielers ITZEL konnte nicht zugeordnet werden: Das Abenteuer|erhalten, und der Spielstand wird aus ihr entfernt.|Das gespeicherte Abenteuer des Spielers ITZEL liegt hinter dem Profil in global.opt"
    "L'aventure sauvegardée du joueur ITZEL ne peut|La carte du défi|Les joueurs et les options ne peuvent pas|Les parties en cours n'ont pas pu|Une aventure sauvegardée dans saveresume.dat n'a pas pu être attribuée|L'aventure sauvegardée du joueur ITZEL n'a pas pu être attribuée : celle|et la partie sauvegardée en est retirée.|L'aventure sauvegardée du joueur ITZEL est en retard sur le profil dans global.opt"
    "La aventura guardada del jugador ITZEL no se puede|El mapa del desafío|Los jugadores y las opciones no se pueden|No se pudieron leer las partidas|Una aventura guardada en saveresume.dat no se pudo asignar|La aventura guardada del jugador ITZEL no se pudo asignar: la que|y la partida guardada se saca de él.|La aventura guardada del jugador ITZEL va por detrás del perfil de global.opt")
# The game's own English that a translated box must not hold.
ENGLISH="cannot be|could not|beside the program|in the folder|is kept|saved game|goes on|player in use|taken out|profile in"
# global.opt: the player in use, the players' slots, and in a slot the adventure's stage and the
# player's id.
CURRENT_AT=203 SLOTS_AT=207 SLOT_BYTES=218 STAGE_IN_SLOT=54 ID_IN_SLOT=214
# The question's colours but where its first button's word lies.
QUESTION="250,180,312819 700,240,100f10 150,428,201e14"

# A copy of a laid save folder (tests/data/saves/NAME, or stopped_folders/NAME) with the language (the
# last word of global.opt) set; words at other offsets of global.opt ("offset=value") changed too.
lay() {  # folder language [offset=value...]
    rm -rf "$work/save"
    mkdir -p "$work/save"
    case $1 in */*) cp "$data/$1"/* "$work/save/" ;; *) cp "$data/saves/$1"/* "$work/save/" ;; esac
    python3 - "$work/save/global.opt" "${@:2}" <<'PY'
import struct, sys
path, language, changes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
data = bytearray(open(path, "rb").read())
struct.pack_into("<i", data, len(data) - 4, language)
for change in changes:
    at, value = (int(part) for part in change.split("="))
    struct.pack_into("<i", data, at if at >= 0 else len(data) + at, value)
open(path, "wb").write(bytes(data))
PY
}

# Waits for the box, keeps it as a picture, checks its place, and answers it.
boxed() {  # name run
    local box
    box=$(wait_for_box 60) || { echo "no box: $1"; cat "$work/kelo_$2.txt"; return 1; }
    sleep 0.5
    snap "$work/now.xwd"
    box_on_the_screen "$box" "$1" || return 1
    answer_box "$box"
}

# The run's stderr holds the box's words, and in another language none of the game's English.
said_in() {  # run language which
    local words line
    IFS='|' read -r -a words <<<"${WORDS[$2]}"
    line=$(grep -F "kelo: " "$work/kelo_$1.txt" | grep -F "${words[$3]}") ||
        { echo "not said in language $2: ${words[$3]}"; cat "$work/kelo_$1.txt"; return 1; }
    line=$(sed 's/ (.*//' <<<"$line")  # the detail in parentheses is the stderr line's own
    [ "$2" = 0 ] || ! grep -qE "$ENGLISH" <<<"$line" || { echo "English left in language $2: $line"; return 1; }
}

# From the menu, a mode's button and its Continue question, kept once it has faded in.
ask() {  # button-y name
    # shellcheck disable=SC2086
    step 582 "$1" question 60 $QUESTION || return 1
    sleep 1
    snap "$work/now.xwd"
    keep "$2"
}

start_x "$work" 1280x800x24 || exit 1
# The program beside packs with every wide curve file cut in half and the gauntlet map's picture junk.
mkdir -p "$work/prog"
cp "$kelo" "$work/prog/"
for pack in "$(dirname "$kelo")"/_game_*.pak; do ln -s "$pack" "$work/prog/$(basename "$pack")"; done
PYTHONPATH="$here" python3 - "$(dirname "$kelo")" "$work/prog" <<'PY' || exit 1
import os, sys
from damage_pack import contents, raw_records, stored, write_pack
build, prog = sys.argv[1:]
for pack, picked, damage in [("_game_common.pak", lambda n: n.startswith("z_levels/z_wide/"), lambda d: d[:len(d) // 2]),
                             ("_game_800x480.pak", lambda n: n.endswith("/map/gaunt_bg.jpg"), lambda d: b"junk" * 50)]:
    changes = {name: stored(damage(body)) for name, body in contents(os.path.join(build, pack)).items() if picked(name)}
    if not changes:
        sys.exit(f"nothing to damage in {pack}")
    os.remove(os.path.join(prog, pack))
    write_pack(os.path.join(prog, pack), raw_records(os.path.join(build, pack)), changes)
PY
# A full folder is a tmpfs with no room for a second global.opt, where one can be mounted.
mkdir -p "$work/probe"
can_mount=
mount -t tmpfs -o size=12k tmpfs "$work/probe" 2>/dev/null && umount "$work/probe" && can_mount=1
[ -n "$can_mount" ] || echo "no tmpfs can be mounted here: the full folder is not tried"

for language in 0 1 2 3; do
    # ITZEL's board, whose curve file is damaged: Continue is answered in a box, then the gauntlet's map.
    lay deep_in_a_temple $language
    start_kelo "$work/prog/kelo" "$work" "play$language" || exit 1
    wait_for menu 180 $SCREEN_MENU || exit 1
    ask 130 "boxes_continue_$language" || exit 1
    tap 400 247 || exit 1
    boxed "boxes_continue_box_$language" "play$language" || exit 1
    wait_for menu 60 $SCREEN_MENU || exit 1
    tap 582 190 || exit 1
    boxed "boxes_map_box_$language" "play$language" || exit 1
    wait_for menu 60 $SCREEN_MENU || exit 1
    keys key F3
    wait_exit "play$language" || exit 1
    said_in "play$language" $language 0 && said_in "play$language" $language 1 || exit 1

    # TONAL's gauntlet at level 2 beside a board of level 5: the question names level 5 (its
    # labels are checked in every language by the layout checks; one language shows it here).
    if [ $language = 1 ]; then
        lay second_players_gauntlet_at_level_five $language $((207 + 218 + 134))=2
        start_kelo "$kelo" "$work" "ahead$language" || exit 1
        wait_for menu 180 $SCREEN_MENU || exit 1
        ask 190 "boxes_gauntlet_ahead_$language" || exit 1
        keys key F3
        wait_exit "ahead$language" || exit 1
    fi

    # A store that cannot be read, set aside when the adventure is chosen.
    lay deep_in_a_temple $language
    printf 'not a store of saved games\n%.0s' 1 2 3 4 >"$work/save/saveresume.dat"
    start_kelo "$kelo" "$work" "aside$language" || exit 1
    wait_for menu 180 $SCREEN_MENU || exit 1
    tap 582 130 || exit 1
    boxed "boxes_aside_box_$language" "aside$language" || exit 1
    sleep 2
    keys key F3
    wait_exit "aside$language" || exit 1
    said_in "aside$language" $language 3 || exit 1

    # ITZEL's door's screen beside stage 1, which it does not follow, and TONAL's saved screen with his id
    # changed: the first is held, said at the start, the second lies under no player's key, said
    # once the menu stands. With ITZEL in use, her Continue keeps a copy of the store and takes her
    # record out.
    lay temple_and_door_screens $language $CURRENT_AT=0 $((SLOTS_AT + STAGE_IN_SLOT))=1 \
        $((SLOTS_AT + SLOT_BYTES + ID_IN_SLOT))=40
    start_kelo "$kelo" "$work" "held$language" || exit 1
    boxed "boxes_held_box_$language" "held$language" || exit 1
    boxed "boxes_unowned_box_$language" "held$language" || exit 1
    wait_for menu 180 $SCREEN_MENU || exit 1
    ask 130 "boxes_held_question_$language" || exit 1
    tap 400 247 || exit 1
    boxed "boxes_held_continue_box_$language" "held$language" || exit 1
    keys key F3
    wait_exit "held$language" || exit 1
    for which in 4 5 6; do said_in "held$language" $language $which || exit 1; done

    # A new adventure stopped at door 2 before the close wrote global.opt (stage 30): Continue plays
    # the board, said once both files are copied.
    lay stopped_folders/new_adventure_since_the_close $language
    start_kelo "$kelo" "$work" "behind$language" || exit 1
    wait_for menu 180 $SCREEN_MENU || exit 1
    ask 130 "boxes_behind_question_$language" || exit 1
    tap 400 247 || exit 1
    boxed "boxes_behind_box_$language" "behind$language" || exit 1
    keys key F3
    wait_exit "behind$language" || exit 1
    said_in "behind$language" $language 7 || exit 1

    [ -n "$can_mount" ] || continue
    # The players and options as the window closes, to a full folder: a graphics quality out of its
    # range (said at the start, before the language is known) makes the close write global.opt.
    lay deep_in_a_temple $language -12=7
    mv "$work/save/global.opt" "$work/global.opt"
    rm -rf "$work/save"
    mkdir -p "$work/save"
    mount -t tmpfs -o size=12k tmpfs "$work/save" || exit 1
    mounted=$work/save
    mv "$work/global.opt" "$work/save/"
    start_kelo "$kelo" "$work" "full$language" || exit 1
    boxed "boxes_start_box_$language" "full$language" || exit 1
    wait_for menu 180 $SCREEN_MENU || exit 1
    keys key F3
    boxed "boxes_full_box_$language" "full$language" || exit 1
    wait_exit "full$language" || exit 1
    said_in "full$language" $language 2 || exit 1
    umount "$mounted" && mounted=
done
echo "the boxes spoke each language"
