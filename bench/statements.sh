#!/usr/bin/env bash
# Times REPORTS' statements and its report run on the 100,000-claim file of
# gen_data.py, and a 10,000-claim file beside it:
#  - a statement of one customer (and of one dealer) with 25 open invoices:
#    it reads only that customer's claims, so it takes as long on either
#    file;
#  - the run over the whole file (every claim with a balance above 0 in
#    NAR:BY_PAID_NAME order, one line each, to TEXT) against the sqlite3
#    shell writing the same rows in the same order to a file (median wall
#    time of RUNS whole processes; ratio ours / sqlite).
#
#   bench/statements.sh [WORKDIR]        (RUNS=3 by default)
#
# Needs: a release build (make build), python3, sqlite3, GNU time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build/bench-statements}
runs=${RUNS:-3}
tool=$here/build/release/tools/braxdata
bench=$here/build/release/bench/statements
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

# The customer and dealer of the statements: 25 open invoices each.
{
  echo "CLAIM_NO,NAME,BRAND,MODEL,SERIAL,DEALER,PAID,DATESERV,BALANCE,TOTAL_PAYMNT"
  for i in $(seq 1 25); do
    printf 'B%08d,"ZZ BENCH, CUSTOMER",TALVEN,TA%04d,%09dA,ZZ BENCH DEALER,N,2026-0%d-1%d,%d.50,5.00\n' \
      "$i" "$i" "$i" $((i % 9 + 1)) $((i % 9)) $((i * 3))
  done
} >bench_claims.csv
printf 'CUSTOMER,ADDRESS,ZIP\n"ZZ BENCH, CUSTOMER",1 MAIN ST,01234\n' >bench_customer.csv

for size in 10k 100k; do
  if [ ! -s "shop$size/CLAIM.DAT" ]; then
    rm -rf "shop$size" && mkdir "shop$size"
    "$tool" -C "shop$size" import CLAIM.DAT "claims$size.csv" >/dev/null
    "$tool" -C "shop$size" import CLAIM.DAT bench_claims.csv >/dev/null
    "$tool" -C "shop$size" import CUSTOMER.DAT bench_customer.csv >/dev/null
  fi
done

echo "one statement (25 invoices), mean of 50 in one process:"
for size in 10k 100k; do
  for mode in customer dealer; do
    name="ZZ BENCH, CUSTOMER"
    [ $mode = dealer ] && name="ZZ BENCH DEALER"
    printf '  %-5s claims  %s\n' "$size" "$("$bench" "shop$size" $mode "$name" 50)"
  done
done

# The reads of one statement: the file reads (pread) of a run of two
# statements less those of a run of one, on each file.
if command -v strace >/dev/null; then
  preads() {
    strace -f -c -e trace=pread64 "$bench" "$1" customer "ZZ BENCH, CUSTOMER" "$2" 2>&1 >/dev/null |
      awk '$NF == "pread64" {print $(NF-1)}'
  }
  for size in 10k 100k; do
    printf "  %-5s claims  %s file reads per customer statement\n" "$size" "$(($(preads "shop$size" 2) - $(preads "shop$size" 1)))"
  done
fi

if [ ! -s sq.db ]; then
  sqlite3 sq.db "CREATE TABLE claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, TECH, PAID, STATUS, STATUS_DATE,
    DATEREQ, DATESERV, DATEPUR, PROMISED, BILLED, CLAIM_SENT, CERTIFICATE, TYPE, BALANCE, TOTAL, TOTAL_PAYMNT, LABOR,
    PARTS, PURCH_ORD_NO, ZIP, COMPLAINT, WARRANTY);" ".import --csv --skip 1 claims100k.csv claims" \
    "CREATE INDEX nar_by_paid_name ON claims(PAID COLLATE NOCASE, NAME COLLATE NOCASE);"
  # The 25 claims of the statements, column by column.
  sqlite3 sq.db "CREATE TEMP TABLE b(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, PAID, DATESERV, BALANCE, TOTAL_PAYMNT);" \
    ".import --csv --skip 1 bench_claims.csv b" \
    "INSERT INTO claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, PAID, DATESERV, BALANCE, TOTAL_PAYMNT)
       SELECT * FROM b;"
fi
query="SELECT NAME, DATESERV, BRAND, MODEL, SERIAL, TOTAL_PAYMNT, BALANCE FROM claims INDEXED BY nar_by_paid_name
  WHERE CAST(BALANCE AS REAL) > 0 ORDER BY PAID COLLATE NOCASE, NAME COLLATE NOCASE;"

# median LABEL CMD...: the median wall time of RUNS runs of CMD.
median() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e" -o time.out "$@" >/dev/null 2>run.err || { cat run.err >&2; exit 1; }
    times+=("$(cat time.out)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
ours=$(median "$bench" shop100k all)
theirs=$(median sqlite3 sq.db ".output sq_out.txt" "$query")
echo
echo "whole-file run, 100,000 claims (median of $runs processes):"
echo "  ours    $ours s   $("$bench" shop100k all | sed 's/^all //')"
echo "  sqlite  $theirs s   $(wc -l <sq_out.txt) lines"
awk -v o="$ours" -v s="$theirs" 'BEGIN {printf "  ratio ours / sqlite: %.2f\n", (s > 0 ? o / s : 0)}'
