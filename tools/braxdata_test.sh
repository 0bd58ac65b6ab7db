#!/usr/bin/env bash
# The data tool's command line as a clerk meets it: each case is the
# arguments, the exit status and a text its standard error must hold.
#   braxdata_test.sh <braxdata>
set -uo pipefail
braxdata=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir shop a-directory
printf 'CUSTOMER,CASH\nADAMS,1.50\n' > one.csv
printf 'CUSTOMER,CASH\n' > none.csv

failed=0
check() {  # check STATUS TEXT ARGS...
  local want=$1 text=$2
  shift 2
  local err status
  err=$("$braxdata" "$@" 2>&1 >/dev/null)
  status=$?
  if [[ $status -ne $want || "$err" != *"$text"* ]]; then
    echo "FAILED: braxdata $* -> status $status (wanted $want), said:"
    echo "$err"
    echo "  (wanted it to say: $text)"
    failed=1
  fi
}

check 2 "-C needs a directory" -C
check 2 "-C needs a directory" -C import PAYMENTS.DAT one.csv
check 1 "not a directory" -C one.csv info PAYMENTS.DAT
check 2 "unknown command frobnicate" frobnicate PAYMENTS.DAT
check 2 "usage: braxdata" frobnicate
check 2 "check takes one FILE; what is extra?" -C shop check PAYMENTS.DAT extra
check 2 "info takes one FILE" -C shop info PAYMENTS.DAT extra
check 2 "demo takes one directory" demo d1 d2
check 2 "import takes one CSV; what is two.csv?" -C shop import PAYMENTS.DAT one.csv two.csv
check 2 "unknown import option --replcae" -C shop import PAYMENTS.DAT one.csv --replcae
check 2 "export takes no extra" -C shop export PAYMENTS.DAT extra
check 1 "a-directory is a directory, not a CSV file" -C shop import PAYMENTS.DAT a-directory
check 0 "1 record added to PAYMENTS.DAT" -C shop import PAYMENTS.DAT one.csv
check 0 "1 record now in PAYMENTS.DAT" -C shop import PAYMENTS.DAT one.csv --replace
check 0 "PAYMENTS.DAT: 1 record, all keys agree" -C shop check PAYMENTS.DAT
check 0 "PAYMENTS.DAT is now empty: the CSV has no rows" -C shop import PAYMENTS.DAT none.csv --replace

# Exports: a pipe gets the same text as a file; a full device is a clear
# failure; an export that fails before writing leaves the -o file alone.
check 0 "" -C shop import PAYMENTS.DAT one.csv
check 0 "" -C shop export PAYMENTS.DAT --key BY_CUSTOMER -o out.csv
if ! "$braxdata" -C shop export PAYMENTS.DAT --key BY_CUSTOMER | cmp -s - out.csv || ! grep -q '^1.50,.*,ADAMS,' out.csv; then
  echo "FAILED: the export through a pipe differs from the one to out.csv:"
  cat out.csv
  failed=1
fi
if [ -w /dev/full ]; then
  err=$("$braxdata" -C shop export PAYMENTS.DAT 2>&1 >/dev/full)
  status=$?
  if [[ $status -ne 1 || "$err" != *"cannot write standard output: No space left on device"* ]]; then
    echo "FAILED: export to a full device -> status $status, said: $err"
    failed=1
  fi
fi
printf 'KEEP\n' > keep.csv
check 1 "CLAIM.DAT does not exist" -C shop export CLAIM.DAT -o keep.csv
check 1 "cannot write a-directory/no/out.csv" -C shop export PAYMENTS.DAT -o a-directory/no/out.csv
if [ "$(cat keep.csv)" != KEEP ]; then
  echo "FAILED: a refused export changed the -o file"
  failed=1
fi
exit $failed
