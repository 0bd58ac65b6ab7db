#!/usr/bin/env bash
# Times MORKAVET's claim listings on the 100,000-claim file of gen_data.py,
# and a 10,000-claim file beside it:
#  - each listing of one value (brand, dealer, name, model, serial) with 25
#    claims: it reads only that value's claims, so it takes as long on
#    either file (and the file reads per listing are the same);
#  - the whole-file listing RPT_CLAIM_NO (every claim by claim number with
#    its customer's address, to TEXT) against the sqlite3 shell writing
#    the same rows in the same order to a file (median wall time of RUNS
#    whole processes; ratio ours / sqlite).
#
#   bench/claim_listings.sh [WORKDIR]        (RUNS=3 by default)
#
# Needs: a release build (make build), python3, sqlite3, GNU time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build/bench-claim-listings}
runs=${RUNS:-3}
tool=$here/build/release/tools/braxdata
bench=$here/build/release/bench/claim_listings
gen=${GEN_DATA:-$here/../shared/bench/gen_data.py}
[ -f "$gen" ] || gen=$here/../../shared/bench/gen_data.py  # from a worktree
[ -f "$gen" ] || { echo "set GEN_DATA to gen_data.py" >&2; exit 2; }
[ -x "$tool" ] && [ -x "$bench" ] || { echo "build first: make build" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (apt-get install sqlite3)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }
mkdir -p "$work"
cd "$work"
[ -s claims100k.csv ] || python3 "$gen" claims 100000 >claims100k.csv
[ -s claims10k.csv ] || python3 "$gen" claims 10000 >claims10k.csv

# 25 claims that share one brand, dealer, name, model and serial number.
{
  echo "CLAIM_NO,NAME,BRAND,MODEL,SERIAL,DEALER,DATESERV,TOTAL"
  for i in $(seq 1 25); do
    printf 'B%08d,"ZZ BENCH, CUSTOMER",ZZ BENCH BRAND,ZZ MODEL,ZZ SERIAL,ZZ BENCH DEALER,2026-0%d-1%d,%d.50\n' \
      "$i" $((i % 9 + 1)) $((i % 9)) $((i * 3))
  done
} >bench_claims.csv
# A customer record for every name of the claims.
python3 - claims100k.csv >customers.csv <<'PY'
import csv, sys
names = sorted({r["NAME"].upper() for r in csv.DictReader(open(sys.argv[1]))} | {"ZZ BENCH, CUSTOMER"})
w = csv.writer(sys.stdout, lineterminator="\n")
w.writerow(["CUSTOMER", "ADDRESS", "ZIP"])
for i, n in enumerate(names):
    w.writerow([n, f"{i + 1} MAIN ST", f"{i % 100000:05d}"])
PY

for size in 10k 100k; do
  if [ ! -s "shop$size/CLAIM.DAT" ]; then
    rm -rf "shop$size" && mkdir "shop$size"
    "$tool" -C "shop$size" import CLAIM.DAT "claims$size.csv" >/dev/null
    "$tool" -C "shop$size" import CLAIM.DAT bench_claims.csv >/dev/null
    "$tool" -C "shop$size" import CUSTOMER.DAT customers.csv >/dev/null
  fi
done

value_of() {
  case $1 in
    brand) echo "ZZ BENCH BRAND" ;; dealer) echo "ZZ BENCH DEALER" ;; name) echo "ZZ BENCH, CUSTOMER" ;;
    model) echo "ZZ MODEL" ;; serial) echo "ZZ SERIAL" ;;
  esac
}
echo "one listing of 25 claims, mean of 20 in one process:"
for listing in brand dealer name model serial; do
  for size in 10k 100k; do
    printf '  %-5s claims  %s\n' "$size" "$("$bench" "shop$size" $listing "$(value_of $listing)" 20)"
  done
done

# The reads of one listing: the file reads (pread) of a run of two
# listings less those of a run of one, on each file.
if command -v strace >/dev/null; then
  preads() {
    strace -f -c -e trace=pread64 "$bench" "$1" "$2" "$(value_of "$2")" "$3" 2>&1 >/dev/null |
      awk '$NF == "pread64" {print $(NF-1)}'
  }
  for listing in brand serial; do
    for size in 10k 100k; do
      printf "  %-5s claims  %s file reads per %s listing\n" "$size" \
        "$(($(preads "shop$size" $listing 2) - $(preads "shop$size" $listing 1)))" $listing
    done
  done
fi

if [ ! -s sq.db ]; then
  sqlite3 sq.db "CREATE TABLE claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, TECH, PAID, STATUS, STATUS_DATE,
    DATEREQ, DATESERV, DATEPUR, PROMISED, BILLED, CLAIM_SENT, CERTIFICATE, TYPE, BALANCE, TOTAL, TOTAL_PAYMNT, LABOR,
    PARTS, PURCH_ORD_NO, ZIP, COMPLAINT, WARRANTY);" ".import --csv --skip 1 claims100k.csv claims" \
    "CREATE TABLE customers(CUSTOMER, ADDRESS, ZIP);" ".import --csv --skip 1 customers.csv customers" \
    "CREATE UNIQUE INDEX nar_by_claim_no ON claims(CLAIM_NO COLLATE NOCASE);" \
    "CREATE UNIQUE INDEX cus_by_customer ON customers(CUSTOMER COLLATE NOCASE);"
  sqlite3 sq.db "CREATE TEMP TABLE b(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, DATESERV, TOTAL);" \
    ".import --csv --skip 1 bench_claims.csv b" \
    "INSERT INTO claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, DATESERV, TOTAL) SELECT * FROM b;"
fi
query="SELECT c.CLAIM_NO, c.NAME, u.ADDRESS, c.MODEL, c.SERIAL, c.DATEPUR, c.DATEREQ, c.DATESERV, c.TOTAL
  FROM claims c INDEXED BY nar_by_claim_no LEFT JOIN customers u ON u.CUSTOMER = c.NAME COLLATE NOCASE
  ORDER BY c.CLAIM_NO COLLATE NOCASE;"

# median CMD...: the median wall time of RUNS runs of CMD.
median() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e" -o time.out "$@" >/dev/null 2>run.err || { cat run.err >&2; exit 1; }
    times+=("$(cat time.out)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
ours=$(median "$bench" shop100k claim_no)
theirs=$(median sqlite3 sq.db ".output sq_out.txt" "$query")
echo
echo "whole-file listing RPT_CLAIM_NO, 100,025 claims (median of $runs processes):"
echo "  ours    $ours s   $("$bench" shop100k claim_no | sed 's/^claim_no //')"
echo "  sqlite  $theirs s   $(wc -l <sq_out.txt) lines"
awk -v o="$ours" -v s="$theirs" 'BEGIN {printf "  ratio ours / sqlite: %.2f\n", (s > 0 ? o / s : 0)}'
