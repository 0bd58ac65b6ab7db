#!/usr/bin/env bash
# Drives screendemo in a real terminal (tmux, 80x25) to prove the terminal
# backend draws and reads keys: the menu, a form completed with Ctrl+Enter
# and one left with Ctrl+Esc (sent as extended keys), the help window, the
# key tester, a too-small terminal, SIGTERM and a normal exit restoring the
# terminal.
#   tmux_test.sh <screendemo> <source dir>
set -euo pipefail
demo=$(realpath "$1")
src=$(realpath "$2")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="braxscreen-$$"
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1 || true; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT
cp "$src/data/CLAIM.HLP" "$work/"

screen() { T capture-pane -p -t demo; }
# Waits until the screen shows (or with "!" no longer shows) a text.
wait_for() {
  local negate=0 text=$1
  if [[ $1 == "!" ]]; then negate=1; text=$2; fi
  for _ in $(seq 1 300); do
    if screen | grep -qF -- "$text"; then
      [[ $negate == 0 ]] && return 0
    else
      [[ $negate == 1 ]] && return 0
    fi
    sleep 0.05
  done
  if [[ $negate == 1 ]]; then echo "FAILED: the screen still shows '$text':"; else echo "FAILED waiting for '$text'; the screen:"; fi
  screen
  exit 1
}

T -f /dev/null new-session -d -s demo -x 80 -y 25 -c "$work" "env -i PATH=/usr/bin:/bin TERM=tmux-256color HOME=$work bash --norc --noprofile"
T set -s extended-keys on
T set -s escape-time 0
T send-keys -t demo "PS1='$ '; clear" Enter
wait_for '$'
T send-keys -t demo "'$demo'; echo EXIT=\$?" Enter
wait_for "BRAXENTOLVIRAD SCREEN DEMO"
wait_for "Last form: NONE   Name: SMITH, JOHN"

# A form completed at once with Ctrl+Enter.
T send-keys -t demo Enter
wait_for "DEMO FORM"
T send-keys -t demo -l "JONES"
T send-keys -t demo Tab
T send-keys -t demo -l "070495"
T send-keys -t demo C-Enter
wait_for "Last form: SAVED   Name: JONES"
wait_for ! "DEMO FORM"

# A form left with Ctrl+Esc writes nothing.
T send-keys -t demo Enter
wait_for "DEMO FORM"
wait_for "07/04/95"
T send-keys -t demo -l "CHANGED"
T send-keys -t demo Enter
T send-keys -t demo C-Escape
wait_for "Last form: NOT SAVED   Name: JONES"

# The aliases: Ctrl+J completes, Ctrl+Q leaves.
T send-keys -t demo Enter
wait_for "DEMO FORM"
T send-keys -t demo -l "ALIAS"
T send-keys -t demo C-j
wait_for "Last form: SAVED   Name: ALIAS"
T send-keys -t demo Enter
wait_for "DEMO FORM"
T send-keys -t demo C-q
wait_for "Last form: NOT SAVED   Name: ALIAS"

# Help on the menu's topic; Esc leaves it.
T send-keys -t demo F1
wait_for "The screen demo menu"
T send-keys -t demo Escape
wait_for ! "The screen demo menu"

# The key tester shows what arrives.
T send-keys -t demo Down Enter
wait_for "KEY TEST"
T send-keys -t demo F5
wait_for "Key: F5 (2053)"
T send-keys -t demo S-F3
wait_for "Key: ShiftF3 (3587)"
T send-keys -t demo C-PageUp
wait_for "Key: CtrlPgUp (284)"
T send-keys -t demo M-x
wait_for "Key: AltX (1112)"
T send-keys -t demo C-Enter
wait_for "Key: CtrlEnter (280)"
T send-keys -t demo Escape
wait_for "Key: Esc (256)"
T send-keys -t demo C-Escape
wait_for ! "Press any key."

# Too small a terminal shows a notice; enlarged, the screen comes back.
T resize-window -t demo -x 60 -y 20
wait_for "Please enlarge it to at least 80 x 25."
T resize-window -t demo -x 80 -y 25
wait_for "BRAXENTOLVIRAD SCREEN DEMO"
wait_for "Last form: NOT SAVED   Name: ALIAS"

# Suspended (SIGTSTP) the shell's screen is back; continued, the screen
# is drawn again.
shell=$(T display-message -p -t demo '#{pane_pid}')
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1)
kill -TSTP "$pid"
wait_for "Stopped"
wait_for ! "SCREEN DEMO"
T send-keys -t demo "fg" Enter
wait_for "BRAXENTOLVIRAD SCREEN DEMO"
wait_for "Last form: NOT SAVED   Name: ALIAS"
T send-keys -t demo Home Enter
wait_for "DEMO FORM"
T send-keys -t demo Escape
wait_for ! "DEMO FORM"

# QUIT ends the program and the shell's screen is back.
T send-keys -t demo End Enter
wait_for ! "SCREEN DEMO"
T send-keys -t demo 'echo DONE=$?' Enter  # the status of the continued job
wait_for "DONE=0"

# SIGTERM restores the terminal too.
T send-keys -t demo "clear; '$demo'; echo EXIT=\$?" Enter
wait_for "BRAXENTOLVIRAD SCREEN DEMO"
shell=$(T display-message -p -t demo '#{pane_pid}')
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1)
kill -TERM "$pid"
wait_for "EXIT=143"
wait_for ! "SCREEN DEMO"
T send-keys -t demo "stty -a | grep -o ' icanon \| echo ' | tr -d '\n'; echo" Enter
wait_for " icanon  echo"

echo "tmux test passed"
