#!/usr/bin/env bash
# End to end: the built pelvoran in a real terminal (tmux, 80x25) on a demo
# shop made by the data tool: the password, the main menu, the daily
# takings report printed to the file TEXT, and the file checked.
#   e2e_test.sh <pelvoran> <braxdata> <source dir>
set -euo pipefail
pelvoran=$(realpath "$1")
braxdata=$(realpath "$2")
src=$(realpath "$3")
session=pel
source "$src/tools/e2e_shop.sh"
T send-keys -t pel "PS1='$ '; clear" Enter
wait_for '$'
T send-keys -t pel "'$pelvoran'; echo EXIT=\$?" Enter
wait_for "PASSWORD :"
T send-keys -t pel Enter                 # the demo shop has no password
wait_for "CURRENT DEPOSIT RECORD"
wait_for "BRAXEN TV & VIDEO SERVICE"
# "P" finds PRINT DEPOSITS/DETAIL, /SUMMARY, then PRINT PELVORAN.
T send-keys -t pel P P P Enter
wait_for "Earliest date to print:"
T send-keys -t pel -l "110126"
T send-keys -t pel Enter
T send-keys -t pel -l "121226"
T send-keys -t pel Enter
wait_for "LPT1"
T send-keys -t pel T Enter               # the port TEXT
wait_for "CURRENT DEPOSIT RECORD"
for _ in $(seq 1 600); do grep -q "TOTAL DEPOSIT :" "$work/shop/TEXT" 2>/dev/null && break; sleep 0.05; done
T send-keys -t pel Escape
wait_for "EXIT=0"

text="$work/shop/TEXT"
[[ -s "$text" ]] || { echo "FAILED: no TEXT file was printed"; exit 1; }
grep -q "PELVORAN REPORT FOR" "$text" || { echo "FAILED: no report heading in TEXT"; exit 1; }
grep -q "11/01/26" "$text" && grep -q "12/12/26" "$text" || { echo "FAILED: the range is not on the report"; exit 1; }
grep -q "TOTAL DEPOSIT :" "$text" || { echo "FAILED: no closing totals"; exit 1; }
grep -q "BAKER, DAVID" "$text" || { echo "FAILED: a demo payment is missing"; exit 1; }
grep -q $'\f' "$text" || { echo "FAILED: no form feed ends the page"; exit 1; }
echo "pelvoran end-to-end: passed"
