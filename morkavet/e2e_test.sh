#!/usr/bin/env bash
# End to end: the built morkavet in a real terminal (tmux, 80x25) on a demo
# shop made by the data tool: a new customer whose zip code is not in the
# table yet, added through the zip-code list and its form, then both
# records checked with the data tool's export; a master listing and a claim
# listing printed to TEXT and the file read.
#   e2e_test.sh <morkavet> <braxdata> <source dir>
set -euo pipefail
morkavet=$(realpath "$1")
braxdata=$(realpath "$2")
src=$(realpath "$3")
session=mork
source "$src/tools/e2e_shop.sh"
key "PS1='$ '; clear" Enter
wait_for '$'
key "'$morkavet'; echo EXIT=\$?" Enter
wait_for "Customers Sets"
wait_for "BRAXEN TV & VIDEO SERVICE"
key Down Enter                          # Customers
wait_for "Type a name to Locate:"
key F1                                  # the list's help
wait_for "Ins            add"
key Escape
wait_for "Type a name to Locate:"
key IC                                  # Ins: a new customer
wait_for "Customer File"
wait_for "Record will be Added"
type_text "ZIMMER, NORA"; key Enter
type_text "12 QUARRY LN"; key Enter
type_text "4321"; key Enter             # not in the zip-code table
wait_for "ZIP CODE SEARCH"
key IC                                  # Ins: add it
wait_for "ENTER ZIP CODE"
wait_for "ZIP :04321"
key Enter
type_text "NEWTOWN"; key Enter
type_text "ME"; key Enter
wait_for "04321 ║ NEWTOWN"
key Enter                               # chosen
wait_for "City :NEWTOWN"
wait_for "State :ME"
key C-j                                 # Ctrl+Enter: write the customer
wait_for "ZIMMER, NORA"
wait_for "NEWTOWN              ME 04321"
key Escape
wait_for "Customers Sets"

# The listings: the dealers to TEXT from the print menu, then the claims of
# one brand, chosen in its pick list, to TEXT.
key End Up Enter                        # Print Reports
wait_for "PRINT UTILITY DATABASES"
key Down Enter                          # PRINT DEALERS
wait_for "SELECT WHICH PORT"
key End Left Enter                      # TEXT
wait_for "PRINT UTILITY DATABASES"
sleep 0.3
iconv -f CP437 "$work/shop/TEXT" > "$work/dealers.txt"
grep -q "Listing of Dealers" "$work/dealers.txt" && grep -q "HOME ELECTRONICS" "$work/dealers.txt" \
  && grep -q "PAGE   1" "$work/dealers.txt" \
  || { echo "FAILED: the dealer listing:"; cat "$work/dealers.txt"; exit 1; }
key Down Down Down Down Enter            # PRINT FROM CLAIM DATA
wait_for "Caution: Prints EVERY Record"
key Enter                               # Select By Brand(Manuf)
wait_for "THIS BRAND WILL PRINT:"
type_text "SORBIC"; key Enter
wait_for "SELECT BRAND"
key Enter                               # the first SORBIC claim
wait_for "THIS BRAND WILL PRINT: SORBIC"
key Enter                               # print
wait_for "SELECT WHICH PORT"
key End Left Enter                      # TEXT
wait_for "Caution: Prints EVERY Record"
sleep 0.3
printf '\033\017\r\n\r' | cmp -n 5 - "$work/shop/TEXT" \
  || { echo "FAILED: the brand listing does not start in condensed print"; exit 1; }
[ "$(tail -c 1 "$work/shop/TEXT" | od -An -tx1 | tr -d ' ')" = 12 ] \
  || { echo "FAILED: the brand listing does not end condensed print"; exit 1; }
iconv -f CP437 "$work/shop/TEXT" > "$work/brand.txt"
grep -q "SORBIC" "$work/brand.txt" && grep -q "GRAND TOTAL" "$work/brand.txt" \
  && ! grep -q "TALVEN" "$work/brand.txt" \
  || { echo "FAILED: the brand listing:"; cat "$work/brand.txt"; exit 1; }
key Escape
wait_for "PRINT UTILITY DATABASES"
key Escape
wait_for "Customers Sets"
key End Enter                           # Quit
wait_for "EXIT=0"

cd "$work/shop"
"$braxdata" export CUSTOMER.DAT -o "$work/customers.csv"
"$braxdata" export CITIES.DAT -o "$work/cities.csv"
grep -Eq '"ZIMMER, NORA",12 QUARRY LN,.*,0?4321,' "$work/customers.csv" \
  || { echo "FAILED: the customer is not in CUSTOMER.DAT:"; grep ZIMMER "$work/customers.csv"; exit 1; }
grep -Eq 'NEWTOWN,0?4321,ME' "$work/cities.csv" \
  || { echo "FAILED: the zip code is not in CITIES.DAT:"; grep -i newtown "$work/cities.csv"; exit 1; }
echo "morkavet end-to-end: passed"
