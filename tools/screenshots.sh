#!/usr/bin/env bash
# Remakes the screenshots in data/screenshots/ (shown in the README and named
# in the AppStream metainfo): starts BRIMZEL under Xvfb with the openbox
# window manager, for title bars, plays a little through xdotool and captures
# each window with ImageMagick. Run it again after a change to the windows.
#
#   tools/screenshots.sh [program] [output folder]     (make screenshots)
#
# Needs xvfb, xdotool, imagemagick and openbox (make screenshots installs them).
set -euo pipefail

app=$(realpath "${1:-build/brimzel}")
out=$(realpath -m "${2:-data/screenshots}")
for tool in Xvfb xdotool import convert openbox; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$app" ] || { echo "screenshots: no program at $app (build it first)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The picture to open, drawn here: a sky, a sun and two hills.
pictures="$work/home/player/Pictures"
mkdir -p "$pictures"
convert -size 640x480 gradient:'#3d7cc9-#d8eefc' \
    -fill '#ffd21f' -draw 'circle 470,110 470,160' \
    -fill '#3f9e45' -draw 'ellipse 170,520 400,190 0,360' \
    -fill '#22702b' -draw 'ellipse 560,560 360,210 0,360' \
    -quality 92 "$pictures/hills.jpg"

# The file dialog shows its folder. Seen through a mount namespace of its
# own the program lives in /home/player, and the picture shows no folder of
# the machine that made it.
cat >"$work/run" <<'RUN'
mount --bind "$1/home" /home && cd /home/player/Pictures && HOME=/home/player exec "$2"
RUN
if unshare --user --map-root-user --mount true 2>/dev/null; then
    unshare --user --map-root-user --mount sh "$work/run" "$work" "$app" >"$work/app.log" 2>&1 &
else
    echo "screenshots: no mount namespace here; the dialog shows a scratch folder" >&2
    (cd "$pictures" && HOME="$work/home/player" exec "$app") >"$work/app.log" 2>&1 &
fi
pids+=($!)

window() { # the first visible window whose title matches, waiting up to 20 s
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "screenshots: no window '$1' appeared" >&2
    exit 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
shoot() { # window, file: the window with its frame, as small as PNG gets it
    import -frame -window "$1" "$work/shot.png"
    convert "$work/shot.png" -strip -define png:compression-level=9 "$out/$2"
}
mkdir -p "$out"

launcher=$(window '^BRIMZEL$')
# Down at the bottom, out of the way of the windows it opens.
xdotool windowmove --sync "$launcher" 20 940
click "$launcher" 330 25 # the stopwatch starts

# Quirlo: open the picture, with the preview beside the dialog.
click "$launcher" 90 25
quirlo=$(window '^Quirlo$')
click "$quirlo" 80 8 # Open
dialog=$(window '^Select Picture$')
sleep 1
click "$dialog" 128 68 # the first file in the list
preview=$(window '^ \(640 x 480\) $')
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
# Where a player would drag it: beside the dialog instead of over it.
xdotool windowmove "$preview" $((dx + dw + 24)) $((dy + 40))
sleep 0.6
import -window root "$work/root.png"
convert "$work/root.png" -crop $((dw + 24 + 180 + 40))x$((dh + 70))+$((dx - 20))+$((dy - 45)) \
    +repage -strip -define png:compression-level=9 "$out/preview.png"
xdotool windowfocus --sync "$dialog" key Return
sleep 1

# Quirlo during play, with its grid.
xdotool windowfocus --sync "$quirlo"
click "$quirlo" 260 8 # Options
xdotool key s         # Show Grid
sleep 0.4
for at in "320 240" "320 240" "100 100" "540 380" "100 380" "540 100"; do
    # shellcheck disable=SC2086
    click "$quirlo" $at
done
shoot "$quirlo" quirlo.png

# WENDLO, shuffled and a few tiles moved.
click "$launcher" 210 25
word=$(window '^WENDLO - A Word puzzle$')
click "$word" 80 8 # New Game
# A click on every cell, row by row: the tiles beside the gap move.
for y in 75 165 255 345 75 165; do
    for x in 57 147 237 327; do click "$word" $x $y; done
done
shoot "$word" wendlo.png

# The cube, as a new game deals it.
click "$launcher" 270 25
cube=$(window '^A Simulation of the Magic Cube$')
sleep 0.5
shoot "$cube" cube.png

shoot "$launcher" launcher.png
echo "screenshots: written to $out"
