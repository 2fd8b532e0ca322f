#!/usr/bin/env bash
# Starts Velmora on a private X server with the ordinary xcb platform and uses it as a person
# would: watches the title picture come and go, picks the example "Compattatore" and turns the
# mouse wheel over the list without changing it, runs the example to its halt, starts it again
# with a breakpoint and sees the run stop there, exports its diagram, loads and runs test cases of it and picks the one that fails, follows three steps in
# the diagram window, types two faulty lines and sees them marked, keeps a picture of each page,
# of the marks, of the breakpoint and of the diagram, and closes the main window, which closes the diagram too.
# Started once more with a scale factor of 1.5, the title picture still takes 640 x 480 pixels
# of the screen.
#
#   desktop_test.sh VELMORA WINDOWTOOL SCREENSHOT_FOLDER MAINFORM.ui TESTCASESPAGE.ui
#
# Controls are found where the form places them (pixels at 96 dpi, what Qt takes on an X server
# without an Xft.dpi setting), shifted as their anchors shift them, from the page rectangle
# measured on screen. On a failure the window's last picture is kept as failure.png.
set -euo pipefail

program=$1
windowtool=$2
shots=$3
form=$4
cases_form=$5

title="Velmora by Quarsden"
splash_title="frmSplash"

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${main:-}" ] && "$windowtool" shot "$main" "$shots/failure.png" 2>/dev/null; then
        echo "the window as it was: $shots/failure.png" >&2
    fi
    if [ -s "${work:-}/velmora.log" ]; then
        echo "--- output of velmora ---" >&2
        cat "$work/velmora.log" >&2
    fi
    exit 1
}

mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Runs the command every 0.1 s until it succeeds; fails the test after the given seconds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "waited ${seconds} s for $what"
        sleep 0.1
    done
}

# --- the form -----------------------------------------------------------------------------

# "x y width height anchors" of every control the test uses, as the form designs it; a page's
# rectangle is its design size.
declare -A design
for name in pgProgramma txtProgramma cmbEsempi grdLog cmbDelay btnAvvia btnStep shpRun btnEsportaDOT btnDiagramma \
    txtLogVarie; do
    design[$name]=$("$windowtool" form "$form" "$name") || fail "no control $name in $form"
done
for name in grdProve txtEsitoProva btnCaricaProve btnEseguiProve; do
    design[$name]=$("$windowtool" form "$cases_form" "$name") ||
        fail "no control $name in $cases_form"
done

# --- the X server --------------------------------------------------------------------------

exec {display_fd}>"$work/display"
# Wide enough for the diagram window beside the main window.
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
wait_for 20 "Xvfb to start" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

# Windows of the program that are on screen, one "id name" a line.
shown_windows() {
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": ("velmora" .*/\1 \2/p' |
        while read -r id name; do
            if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
                echo "$id $name"
            fi
        done
}
shown_window_named() {
    shown_windows | awk -v name="$1" '{ id = $1; $1 = "" } substr($0, 2) == name { print id }'
}
is_shown() { [ -n "$(shown_window_named "$1")" ]; }
# A window of the program, other than the main window and the splash, that shows now.
other_window() {
    shown_windows | awk -v a="$title" -v b="$splash_title" \
        '{ id = $1; $1 = "" } substr($0, 2) != a && substr($0, 2) != b { print id; exit }'
}
has_other_window() { [ -n "$(other_window)" ]; }

# "count x y width height" of the pixels of one colour in a rectangle of a window.
find_colour() { "$windowtool" find "$@"; }
count_colour() { find_colour "$@" | cut -d' ' -f1; }
at_least() { [ "$(count_colour "${@:2}")" -ge "$1" ]; }
window_geometry() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# --- start-up and the title picture --------------------------------------------------------

mkdir -p "$work/.home" "$work/.runtime" "$work/esempi"
chmod 700 "$work/.runtime"
# A desktop of its own: no scaling, style or theme of the caller's session, and a home folder
# for whatever Qt keeps there. Arguments are further VARIABLE=value settings.
start_program() {
    (
        cd "$work/esempi"
        exec env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
            -u QT_FONT_DPI -u QT_STYLE_OVERRIDE -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP \
            -u DESKTOP_SESSION HOME="$work/.home" XDG_CONFIG_HOME="$work/.home/.config" \
            XDG_RUNTIME_DIR="$work/.runtime" QT_QPA_PLATFORM=xcb "$@" "$program"
    ) >"$work/velmora.log" 2>&1 &
    app_pid=$!
}
# Closes the main window and waits for the program to end well.
close_program() {
    "$windowtool" close "$main"
    wait_for 15 "the program to end after its window was closed" eval '! kill -0 "$app_pid" 2>/dev/null'
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

start_program

wait_for 30 "the main window \"$title\" to show" is_shown "$title"
main=$(shown_window_named "$title")
read -r main_w main_h < <(window_geometry "$main")
echo "main window $main: ${main_w}x${main_h}"

wait_for 10 "the splash window to show" is_shown "$splash_title"
splash=$(shown_window_named "$splash_title")
# The title picture's white lettering tells that it has been painted.
wait_for 10 "the splash picture to be painted" at_least 1000 "$splash" 0 0 640 480 ffffff
"$windowtool" shot "$splash" "$shots/splash.png"
wait_for 15 "the splash window to go away by itself" eval '! is_shown "$splash_title"'
is_shown "$title" || fail "the main window went away with the splash"

# --- page "Programma" ----------------------------------------------------------------------

# The empty editor is the only white rectangle inside the page control below its tabs; its
# edges give the page's own.
editor_painted() {
    read -r _ ex ey ew eh < <(find_colour "$main" 7 24 $((main_w - 14)) $((main_h - 64)) ffffff)
    [ "${ew:-0}" -gt 600 ] && [ "${eh:-0}" -gt 300 ]
}
wait_for 10 "the empty editor on the page \"Programma\"" editor_painted
# The editor fills the page but for its margins, which the form gives; its one-pixel frame is
# not white.
read -r tx ty tw th _ <<<"${design[txtProgramma]}"
read -r _ _ design_w design_h _ <<<"${design[pgProgramma]}"
page_x=$((ex - tx - 1)) page_y=$((ey - ty - 1))
page_w=$((ew + design_w - tw + 2)) page_h=$((eh + design_h - th + 2))
echo "page: ${page_w}x${page_h} at $page_x,$page_y"
dx=$((page_w - design_w)) dy=$((page_h - design_h))

# "x y width height" in the window of a control of the page, with inset pixels taken off each
# side (a negative inset adds them): the control's design moved and stretched by its anchors.
rect_of() {
    local x y w h anchors
    read -r x y w h anchors <<<"${design[$1]}"
    local inset=${2:-0}
    case "|$anchors|" in
    *"|left|"*"|right|"*) w=$((w + dx)) ;;
    *"|right|"*) x=$((x + dx)) ;;
    esac
    case "|$anchors|" in
    *"|top|"*"|bottom|"*) h=$((h + dy)) ;;
    *"|bottom|"*) y=$((y + dy)) ;;
    esac
    echo "$((page_x + x + inset)) $((page_y + y + inset)) $((w - 2 * inset)) $((h - 2 * inset))"
}
# The window coordinates of a control's middle.
centre_of() {
    local x y w h
    read -r x y w h <<<"$(rect_of "$1")"
    echo "$((x + w / 2)) $((y + h / 2))"
}
# The window coordinates of the first pixel inside a control's one-pixel frame.
inside_of() {
    local x y w h
    read -r x y w h <<<"$(rect_of "$1" 1)"
    echo "$x $y"
}

# The tabs: their labels' widths in the default font put their middles here.
tab_y=$(((8 + page_y) / 2))
tab_x=(75 208 309 396)

# The run indicator, with a few pixels to spare around it.
run_rect() { rect_of shpRun -4; }
is_esecuzione() {
    at_least 100 "$main" $(run_rect) ff0000 || at_least 100 "$main" $(run_rect) 008000
}
# Programma and Varie differ in where their white memo begins.
white_memo_at() {
    local got
    got=$(find_colour "$main" "$page_x" "$page_y" "$page_w" "$page_h" ffffff | cut -d' ' -f2,3)
    local gx=${got% *} gy=${got#* }
    [ $((gx - $1)) -ge -3 ] && [ $((gx - $1)) -le 3 ] &&
        [ $((gy - $2)) -ge -3 ] && [ $((gy - $2)) -le 3 ]
}
is_programma() { ! is_esecuzione && white_memo_at $(inside_of txtProgramma); }
is_varie() { ! is_esecuzione && white_memo_at $(inside_of txtLogVarie); }

show_page() {
    local index=$1 name=$2 check=$3
    click "$main" "${tab_x[$index]}" "$tab_y"
    wait_for 10 "the page \"$name\" after a click on its tab at ${tab_x[$index]},$tab_y" "$check"
}

is_programma || fail "the window did not open on the page \"Programma\""

# Picks an item of a drop-down list: a click opens its list, a click on the item closes it.
pick_item() {
    local x=$1 y=$2 index=$3 count=$4 what=$5
    click "$main" "$x" "$y"
    wait_for 10 "the list of $what to open" has_other_window
    local list
    list=$(other_window)
    read -r list_w list_h < <(window_geometry "$list")
    local item_h=$(((list_h - 2) / count))
    click "$list" $((list_w / 2)) $((1 + item_h * index + item_h / 2))
    wait_for 10 "the list of $what to close" eval '! has_other_window'
}

editor_rect() { rect_of txtProgramma 2; }
pick_item $(centre_of cmbEsempi) 4 6 "examples in cmbEsempi"
wait_for 10 "the example's text in the editor txtProgramma" at_least 2000 "$main" $(editor_rect) 000000
# With the focus in the editor, a notch of the wheel over the list must not pick "Somma": the
# diagram exported below tells which example the editor held.
click "$main" $(centre_of txtProgramma)
xdotool mousemove --window "$main" $(centre_of cmbEsempi) click 4
sleep 0.5

# --- page "Esecuzione": the run --------------------------------------------------------------

grid_rect() { rect_of grdLog 2; }
show_page 1 "Esecuzione" is_esecuzione
# Compiled: the first instruction's row is yellow, no row is red, the indicator is red.
wait_for 10 "the yellow row of the first instruction in grdLog" at_least 5000 "$main" $(grid_rect) ffff00
[ "$(count_colour "$main" $(grid_rect) ff0000)" -eq 0 ] || fail "a red row before the run"

pick_item $(centre_of cmbDelay) 0 5 "delays in cmbDelay"
click "$main" $(centre_of btnAvvia)
# Halted: the indicator is red again and the grid's empty last row is red, as no instruction
# applies any more.
halted() {
    at_least 5000 "$main" $(grid_rect) ff0000 &&
        at_least 100 "$main" $(run_rect) ff0000 &&
        [ "$(count_colour "$main" $(grid_rect) ffff00)" -eq 0 ]
}
wait_for 60 "the run of \"Compattatore\" to halt (red shpRun and red last row of grdLog)" halted
"$windowtool" shot "$main" "$shots/esecuzione.png"

# --- a breakpoint ----------------------------------------------------------------------------

# "Ricomincia" (Ctrl+R) marks the first instruction's row yellow, at the top of the grid; the rows
# follow it one row height apart, the grid line between them.
xdotool key ctrl+r
wait_for 10 "the first instruction's row marked after \"Ricomincia\"" \
    eval '[ "$(count_colour "$main" $(grid_rect) ff0000)" -eq 0 ]'
read -r _ row_x row_y _ row_h <<<"$(find_colour "$main" $(grid_rect) ffff00)"
# The ninth instruction, (Torna, A, Torna, A, <): a click in the mark at the left of its first
# cell sets a breakpoint, a red dot.
breakpoint_y=$((row_y + 8 * (row_h + 1)))
click "$main" $((row_x + 4)) $((breakpoint_y + row_h / 2))
has_dot() {
    local red
    red=$(count_colour "$main" $(grid_rect) ff0000)
    [ "$red" -ge 20 ] && [ "$red" -lt 1000 ]
}
wait_for 10 "the red dot of a breakpoint in grdLog" has_dot
click "$main" $(centre_of btnAvvia)
# The run stops before the instruction: its row is marked, its dot inside the yellow, and the
# indicator is red. (The grid may have scrolled to show the marked row.)
at_breakpoint() {
    local yellow_y yellow_h red_y red_h
    read -r _ _ yellow_y _ yellow_h <<<"$(find_colour "$main" $(grid_rect) ffff00)"
    read -r _ _ red_y _ red_h <<<"$(find_colour "$main" $(grid_rect) ff0000)"
    has_dot && [ "$red_y" -ge "$yellow_y" ] &&
        [ $((red_y + red_h)) -le $((yellow_y + yellow_h)) ] &&
        at_least 100 "$main" $(run_rect) ff0000
}
wait_for 20 "the run to stop at the breakpoint" at_breakpoint
"$windowtool" shot "$main" "$shots/puntoarresto.png"

# --- page "Varie": the export ----------------------------------------------------------------

show_page 2 "Varie" is_varie
click "$main" $(centre_of btnEsportaDOT)
wait_for 10 "the save dialog of \"Esporta DOT\" (btnEsportaDOT)" has_other_window
dialog=$(other_window)
# The dialog opens with the caret in its file name box.
xdotool windowfocus "$dialog"
xdotool type --delay 20 "$work/esempi/compattatore"
xdotool key Return
wait_for 10 "the save dialog to close" eval '! has_other_window'
for ext in grf png svg; do
    wait_for 30 "the export to write compattatore.$ext" test -s "$work/esempi/compattatore.$ext"
done
grep -qx 'Ritorna -> FINE \[ label = "A,A,-"\];' "$work/esempi/compattatore.grf" ||
    fail "the exported diagram is not that of \"Compattatore\""
log_rect() { rect_of txtLogVarie 2; }
wait_for 10 "the export's lines in the log txtLogVarie" at_least 1000 "$main" $(log_rect) 000000
"$windowtool" shot "$main" "$shots/varie.png"

# --- page "Prove": the cases of "Compattatore" ----------------------------------------------

cat >"$work/esempi/compattatore.vlmt" <<'EOF'
# L'esempio della guida
nome: guida
ingresso: A,A,A,B,A,B,B
uscita: A,B,A,B
stato: FINE

nome: una A
ingresso: A
uscita: A
stato: FINE

nome: vuoto
ingresso:
uscita:
stato: FINE
EOF
cases_rect() { rect_of grdProve 2; }
# Below its column titles the table is white until its rows take the colours of their results.
is_prove() {
    ! is_esecuzione && ! is_varie && at_least 100000 "$main" $(cases_rect) ffffff
}
show_page 3 "Prove" is_prove
click "$main" $(centre_of btnCaricaProve)
wait_for 10 "the open dialog of \"Carica prove\" (btnCaricaProve)" has_other_window
dialog=$(other_window)
xdotool windowfocus "$dialog"
xdotool type --delay 20 "$work/esempi/compattatore.vlmt"
xdotool key Return
wait_for 10 "the open dialog to close" eval '! has_other_window'
wait_for 10 "the cases' values in the table grdProve" at_least 300 "$main" $(cases_rect) 000000
click "$main" $(centre_of btnEseguiProve)
# Two cases pass and take the green of a passed case, the third the red of a failed one.
ran() {
    at_least 2000 "$main" $(cases_rect) c6efce && at_least 1000 "$main" $(cases_rect) ffc7ce
}
wait_for 20 "the rows of grdProve to take the colours of their results" ran
# A click on the failed case shows its whole result under the table.
read -r _ failed_x failed_y failed_w failed_h <<<"$(find_colour "$main" $(cases_rect) ffc7ce)"
click "$main" $((failed_x + failed_w / 2)) $((failed_y + failed_h / 2))
result_rect() { rect_of txtEsitoProva 2; }
wait_for 10 "the result of the case chosen in txtEsitoProva" at_least 300 "$main" $(result_rect) 000000
"$windowtool" shot "$main" "$shots/prove.png"

# --- the diagram window, beside the main window, following three steps ---------------------

diagram_title="Diagramma degli stati"
show_page 2 "Varie" is_varie
click "$main" $(centre_of btnDiagramma)
wait_for 10 "the window \"$diagram_title\" to show" is_shown "$diagram_title"
diagram=$(shown_window_named "$diagram_title")
xdotool windowmove "$main" 0 0
xdotool windowmove "$diagram" 790 0 windowsize "$diagram" 1120 664
read -r diagram_w diagram_h < <(window_geometry "$diagram")
# The drawing, between the row of buttons and the legend, whose colour words show the same
# colours.
drawing_rect() { echo "0 50 $diagram_w $((diagram_h - 150))"; }
# The start state is current: its node is yellow once dot has laid the diagram out.
wait_for 30 "the diagram with its yellow start state" \
    at_least 100 "$diagram" $(drawing_rect) ffff00
show_page 1 "Esecuzione" is_esecuzione
for _ in 1 2 3; do
    click "$main" $(centre_of btnStep)
done
# The edge of the instruction just applied is blue.
wait_for 10 "the diagram to mark the instruction just applied" \
    at_least 10 "$diagram" $(drawing_rect) 0050d0
"$windowtool" shot "$diagram" "$shots/diagramma.png"

# --- page "Programma" and the end ------------------------------------------------------------

show_page 0 "Programma" is_programma
at_least 2000 "$main" $(editor_rect) 000000 || fail "the editor lost the example's text"
"$windowtool" shot "$main" "$shots/programma.png"

# A statement with a comma missing and a rule that an earlier one covers, typed at the end: the
# editor marks the first on a tinted background a moment after the last key.
click "$main" $(centre_of txtProgramma)
xdotool key ctrl+End
xdotool type --delay 20 "(Cerca, A, MuoviA, # >)"
xdotool key Return
xdotool type --delay 20 "(Torna, A, Torna, *, <)"
wait_for 10 "the ignored statement marked in txtProgramma" at_least 300 "$main" $(editor_rect) ffd5c2
"$windowtool" shot "$main" "$shots/diagnosi.png"

# --- a machine that never halts, found by "Fino alla fine" ----------------------------------

# A walk to the end of the input and back that should stop at its start but goes right again,
# for ever: "Fino alla fine" (Ctrl+F5) stops at its cycle at once, and the diagram, still open
# beside the window, colours the instructions of the cycle purple.
xdotool key ctrl+a
for line in "I=1,1,1" "(Inizio, 1, Destra, 1, >)" "(Destra, 1, Destra, 1, >)" \
    "(Destra, 0, Destra, 0, >)" "(Destra, _, Sinistra, _, <)" "(Sinistra, 1, Sinistra, 1, <)" \
    "(Sinistra, 0, Sinistra, 0, <)" "(Sinistra, _, Destra, _, >)"; do
    xdotool type --delay 20 "$line"
    xdotool key Return
done
show_page 1 "Esecuzione" is_esecuzione
xdotool key ctrl+F5
wait_for 30 "the diagram to colour the cycle found by \"Fino alla fine\"" \
    at_least 10 "$diagram" $(drawing_rect) a020c0
"$windowtool" shot "$main" "$shots/ciclo.png"
"$windowtool" shot "$diagram" "$shots/ciclo-diagramma.png"

close_program

# --- the title picture at a scale factor of 1.5 ----------------------------------------------

# 640 / 1.5 is no whole number of logical pixels; the picture keeps its 640 x 480 all the same.
start_program QT_SCALE_FACTOR=1.5
wait_for 30 "the main window \"$title\" to show at scale 1.5" is_shown "$title"
main=$(shown_window_named "$title")
wait_for 10 "the splash window to show at scale 1.5" is_shown "$splash_title"
splash_size=$(window_geometry "$(shown_window_named "$splash_title")")
[ "$splash_size" = "640 480" ] || fail "the splash window is $splash_size pixels at scale 1.5"
close_program
echo "screenshots in $shots"
