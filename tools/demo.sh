#!/usr/bin/env bash
# Starts PELVORAN on a demo shop in ./demo-shop, making the shop first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/release"
if [[ ! -x "$bin/tools/braxdata" || ! -x "$bin/pelvoran/pelvoran" ]]; then
  echo "The demo shop needs the data tool and PELVORAN, which are not built yet."
  echo "Not yet: for now 'make test' builds and checks the record store."
  exit 0
fi
[[ -d "$here/demo-shop" ]] || "$bin/tools/braxdata" demo "$here/demo-shop"
cp "$here/data/CLAIM.HLP" "$here/demo-shop/CLAIM.HLP"  # F1 help, kept current
cd "$here/demo-shop"
exec "$bin/pelvoran/pelvoran"
