#!/usr/bin/env bash
# End to end: PELVORAN's password set in MORKAVET's setup (Alt+2 on page 1,
# typed twice) is the one PELVORAN's password window then takes, and the
# old blank password no longer opens it. Both programs run in a real
# terminal (tmux, 80x25) on a demo shop made by the data tool.
#   password_e2e_test.sh <morkavet> <pelvoran> <braxdata> <source dir>
set -euo pipefail
morkavet=$(realpath "$1")
pelvoran=$(realpath "$2")
braxdata=$(realpath "$3")
src=$(realpath "$4")
session=st
source "$src/tools/e2e_shop.sh"
key "PS1='$ '; clear" Enter
wait_for '$'

# MORKAVET: SETUP, Alt+2, the new password twice.
key "'$morkavet'; echo MORKAVET=\$?" Enter
wait_for "Customers Sets"
key S Enter
wait_for "YOUR COMPANY NAME:"
key M-2
wait_for "ENTER PASSWORD FOR PELVORAN:"
key -l "SECRET1"; key Enter
wait_for "TYPE IT AGAIN:"
key -l "SECRET1"; key Enter
for _ in $(seq 1 600); do screen | grep -qF "TYPE IT AGAIN:" || break; sleep 0.05; done
! screen | grep -qF "SECRET1" || { echo "FAILED: the password shows in clear"; screen; exit 1; }
key C-q                                  # Ctrl+Esc: leave the setup page
wait_for "Customers Sets"
key Escape
wait_for "MORKAVET=0"

# PELVORAN: the blank password is refused, the new one opens the menu.
key "clear; '$pelvoran'; echo PELVORAN=\$?" Enter
wait_for "PASSWORD :"
key Enter
wait_for "PELVORAN=1"
key "clear; '$pelvoran'; echo PELVORAN=\$?" Enter
wait_for "PASSWORD :"
key -l "SECRET1"
wait_for "CURRENT DEPOSIT RECORD"
key Escape
wait_for "PELVORAN=0"
echo "password end-to-end: passed"
