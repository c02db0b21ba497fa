#!/usr/bin/env bash
# Gathers the statements the test suite sends to the data layer without
# parameters into tests/outside/corpus/statements.txt, which
# StatementsBothWays replays on two connections (statements translated and
# prepared anew, and kept prepared with their values bound). Run it again
# after adding tests that send statements of new shapes. Uses build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DQZ_BUILD_TESTS=ON >/dev/null
gathered=$(mktemp)
trap 'rm -f "$gathered"' EXIT
# The replaying test itself and the programs that run for minutes add nothing.
(cd build && QZ_SENTENCIAS="$gathered" QT_QPA_PLATFORM=offscreen \
   ctest -j "$(nproc)" -E 'StatementsBothWays|Reliability\.' >/dev/null 2>&1) || true
mkdir -p tests/outside/corpus
# A few statements of each shape (texts and numbers aside) are enough: the
# demo database's thousands of entry rows differ only in their values.
LC_ALL=C sort -u "$gathered" |
  awk '{ k = $0; gsub(/\x27([^\x27]|\x27\x27)*\x27/, "?", k); gsub(/[0-9]+(\.[0-9]+)?/, "#", k);
         if (++seen[k] <= 8) print }' > tests/outside/corpus/statements.txt
wc -l tests/outside/corpus/statements.txt
