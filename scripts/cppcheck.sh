#!/usr/bin/env bash
# cppcheck over the portable core (make lint): warnings, performance,
# portability and style; fails on any finding not suppressed in
# scripts/cppcheck.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
exec cppcheck --std=c++20 --language=c++ -I src \
  --enable=warning,performance,portability,style \
  --suppressions-list=scripts/cppcheck.supp --inline-suppr \
  --error-exitcode=1 --quiet -j "${JOBS:-$(nproc)}" src/core
