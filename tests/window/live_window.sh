#!/usr/bin/env bash
# The live window in a real X server (Xvfb, started here on a free display)
# with real X events (xdotool): CLICKDRAW.COM shows its banner on the text
# screen, draws a square where the left button goes down and ends on a key.
# Checks the window's pictures against cptdos's own (--png, --pbm), the
# screenshot key, the recorded session replayed without a window, closing the
# window, and --window without a display. Every wait is bounded.
# Usage: live_window.sh CPTDOS DOS_PROGRAMS OUT_DIR (OUT_DIR gets window.png).
set -euo pipefail
cptdos=$1 programs=$2 out=$3
/usr/bin/python3 -c "import Xlib" 2>/dev/null || { echo "FAIL: python3-xlib is missing (tools/ensure_deps.sh installs it)"; exit 1; }
for tool in Xvfb xdotool import compare convert tesseract; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/ensure_deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid= run_pid=
cleanup() {
  # cptdos first (SIGTERM ends its session as closing the window does), then its X server.
  if [ -n "$run_pid" ]; then
    kill "$run_pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$run_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/err" ] && sed 's/^/  cptdos: /' "$work/err"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
# Under the sanitizers: the leaks of the system's libraries below SDL are theirs.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$programs"
# Each X client a bounded time, so that no wait can hang the test.
for tool in xdotool import; do eval "$tool() { timeout 10 $(command -v $tool) \"\$@\"; }"; done

# Polls `$@` every tenth of a second until it holds, for at most $1 seconds of the clock.
until_true() {
  local end=$((SECONDS + $1)); shift
  while ((SECONDS < end)); do "$@" && return 0; sleep 0.1; done
  "$@"
}

# --window without a display: a clear error, status 2, nothing opened.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$cptdos" --window LOADINFO.COM >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "--window without a display gave status $status"
grep -q "no display" "$work/err" || fail "--window without a display said: $(cat "$work/err")"

# The X server, on the first free display.
Xvfb -displayfd 3 -screen 0 1600x1600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
until_true 30 grep -sq "[0-9]" "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

# The reference of the text screen: the headless run stopped at its first wait for a key.
status=0
timeout 20 "$cptdos" --png "$work/text_ref.png" CLICKDRAW.COM </dev/null >/dev/null 2>&1 || status=$?
[ "$status" = 3 ] || fail "the headless run gave status $status, not 3 (input ended)"

window_id() { wid=$(xdotool search --onlyvisible --name "^cptdos: $1 " 2>/dev/null | tail -1); [ -n "$wid" ]; }
shoot() { import -window "$wid" "$1" 2>/dev/null; }
# True when the window's picture (or its part $3, WxH+X+Y), shrunk by the scale
# $2 (default 2), is exactly $1 and each square of scale x scale pixels is one colour.
shows() {
  local scale=${2:-2}
  shoot "$work/shot.png" || return 1
  if [ -n "${3:-}" ]; then convert "$work/shot.png" -crop "$3" +repage "$work/shot.png" || return 1; fi
  convert "$work/shot.png" -sample "$((100 / scale))%" -colorspace Gray "$work/small.png"
  compare -metric AE "$work/small.png" "$1" null: 2>/dev/null || return 1
  convert "$work/small.png" -sample "$((100 * scale))%" "$work/back.png"
  compare -metric AE -colorspace Gray "$work/back.png" "$work/shot.png" null: 2>/dev/null
}
lit_at() { [ "$(convert "$1" -format "%[fx:p{$2,$3}.intensity > 0.5]" info:)" = 1 ]; }

mkdir "$work/shots"
timeout 120 "$cptdos" --window --scale 2 --pbm "$work/live.pbm" --record-input "$work/session.txt" \
  --screenshot-dir "$work/shots" CLICKDRAW.COM >/dev/null 2>"$work/err" &
run_pid=$!
until_true 30 window_id CLICKDRAW.COM || fail "no window titled 'cptdos: CLICKDRAW.COM ...'"
xdotool search --name "Ctrl\+F12 ends the run" >/dev/null || fail "the title names no end key"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1440x1456 ] || fail "the window is $geometry, not 1440x1456 at --scale 2"

# The text screen: exactly what --png draws of it, the banner legible.
until_true 30 shows "$work/text_ref.png" || fail "the window does not show the text screen of --png"
cp "$work/shot.png" "$out/window-text.png"
convert "$work/shot.png" -crop 1440x120+0+0 -negate "$work/banner.png"
tesseract "$work/banner.png" "$work/banner" >/dev/null 2>&1
grep -q "display driver" "$work/banner.txt" || fail "the banner is not legible: $(cat "$work/banner.txt")"

# A key opens the display; a click at display (100, 150) fills the square 100..115 x 150..165.
focused() { xdotool windowfocus "$wid" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
xdotool mousemove --window "$wid" 20 20 windowfocus "$wid" 2>/dev/null || true
until_true 30 focused || fail "the window did not get the keyboard"
sleep 0.5  # for the window to hear of it
xdotool key space
dark() { convert -size 720x728 xc:black "$work/dark.png"; shows "$work/dark.png"; }
until_true 30 dark || fail "the window does not show the cleared display after the key"
# Then clicks at (300, 40) and at (710, 720), where the square is cut at the display's edge.
xdotool mousemove --window "$wid" 201 301 click 1
convert -size 720x728 xc:black -fill white -draw "rectangle 100,150 115,165" "$work/square.png"
until_true 30 shows "$work/square.png" || fail "the window does not show the square at (100, 150), 2 by 2"
xdotool mousemove --window "$wid" 600 80 click 1 sleep 0.2 mousemove --window "$wid" 1420 1440 click 1
convert "$work/square.png" -fill white -draw "rectangle 300,40 315,55" -draw "rectangle 710,720 719,727" "$work/square.png"
until_true 30 shows "$work/square.png" || fail "the window does not show the three squares"
cp "$work/shot.png" "$out/window.png"

# The screenshot key writes the display as it shows it.
xdotool key ctrl+F11
until_true 30 test -s "$work/shots/clickdraw-001.png" || fail "Ctrl+F11 wrote no clickdraw-001.png"
compare -metric AE "$work/shots/clickdraw-001.png" "$work/square.png" null: 2>/dev/null || fail "the screenshot differs"

# A larger window shows the display at the largest whole scale it holds, centred
# on unlit pixels, and a click lands on the display pixel it is seen over.
xdotool windowsize "$wid" 1500 1500
until_true 30 bash -c "xdotool getwindowgeometry $wid | grep -q 'Geometry: 1500x1500'" || fail "the window was not resized"
until_true 30 shows "$work/square.png" 2 1440x1456+30+22 || fail "the resized window does not show the display at (30, 22), 2 by 2"
shoot "$work/shot.png"
[ "$(convert "$work/shot.png" -fill black -draw "rectangle 30,22 1469,1477" -format "%[fx:maxima]" info:)" = 0 ] ||
  fail "the resized window is lit outside the display"
xdotool mousemove --window "$wid" 831 1023 click 1
convert "$work/square.png" -fill white -draw "rectangle 400,500 415,515" "$work/square.png"
until_true 30 shows "$work/square.png" 2 1440x1456+30+22 || fail "a click in the resized window missed (400, 500)"

# A key ends the program; its --pbm holds the square, and so does the replay without a window.
xdotool key q
until_true 30 bash -c "! kill -0 $run_pid 2>/dev/null" || fail "CLICKDRAW.COM did not end on a key"
status=0; wait "$run_pid" || status=$?; run_pid=
[ "$status" = 0 ] || fail "the live run ended with status $status"
convert "$work/live.pbm" -negate "$work/live.png"
compare -metric AE "$work/live.png" "$work/square.png" null: 2>/dev/null || fail "--pbm does not hold the square"
grep -q "^press left" "$work/session.txt" || fail "the recorded session has no press: $(cat "$work/session.txt")"
status=0
env -u DISPLAY timeout 20 "$cptdos" --input "$work/session.txt" --pbm "$work/replay.pbm" CLICKDRAW.COM \
  >/dev/null 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "the replay ended with status $status"
cmp -s "$work/live.pbm" "$work/replay.pbm" || fail "the replay's PBM differs from the live run's"

# --paper: black on white, here at scale 1; the end key.
timeout 120 "$cptdos" --window --paper --scale 1 CLICKDRAW.COM >/dev/null 2>"$work/err" &
run_pid=$!
until_true 30 window_id CLICKDRAW.COM || fail "no window for --paper"
xdotool mousemove --window "$wid" 20 20 windowfocus "$wid" 2>/dev/null || true
convert "$work/text_ref.png" -negate "$work/paper_ref.png"
until_true 30 shows "$work/paper_ref.png" 1 || fail "--paper does not show the text screen black on white"
until_true 30 focused || fail "the --paper window did not get the keyboard"
sleep 0.5
xdotool key ctrl+F12
until_true 30 bash -c "! kill -0 $run_pid 2>/dev/null" || fail "Ctrl+F12 did not end the run"
status=0; wait "$run_pid" || status=$?; run_pid=
[ "$status" = 0 ] || fail "the run ended by Ctrl+F12 gave status $status"

# Starts CLICKDRAW in a window, ends it by running `$3...` (which may use $wid),
# and checks that the run ended with status 0, said $2 and wrote its PBM; $1
# names the way it was ended in the failures.
window_run_ends() {
  local how=$1 said=$2; shift 2
  rm -f "$work/closed.pbm"
  timeout 120 "$cptdos" --window --pbm "$work/closed.pbm" CLICKDRAW.COM >/dev/null 2>"$work/err" &
  run_pid=$!
  until_true 30 window_id CLICKDRAW.COM || fail "no window before $how"
  "$@" || fail "$how failed"
  until_true 30 bash -c "! kill -0 $run_pid 2>/dev/null" || fail "$how did not end the run"
  status=0; wait "$run_pid" || status=$?; run_pid=
  [ "$status" = 0 ] || fail "the run ended by $how gave status $status"
  grep -q "$said" "$work/err" || fail "the run ended by $how said: $(cat "$work/err")"
  [ -s "$work/closed.pbm" ] || fail "the run ended by $how wrote no PBM"
}
close_window() { /usr/bin/python3 "$here/close_window.py" "$wid"; }
destroy_window() { xdotool windowclose "$wid"; }
end_server() { kill "$xvfb_pid" && xvfb_pid=; }

# Closing the window ends the run too, and the outputs are written.
window_run_ends "closing the window" "ended in the window" close_window
# Another client destroying the window ends the run as closing it does (it ran on
# with no window, for a year's time limit).
window_run_ends "destroying the window" "another program destroyed the window" destroy_window
# So does the X server going away, last since it ends this test's server: the
# outputs are written, and nothing crashes on the way out (it once did in exit()).
window_run_ends "ending the X server" "connection to the X server was lost" end_server

echo "live window: every check passed"
