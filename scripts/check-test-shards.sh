#!/usr/bin/env bash
# Checks that the one-process shards of a test program together list every
# test of the program exactly once.
#   check-test-shards.sh <test program> <shards> <times file>
set -euo pipefail
program=$1 shards=$2 times=$3
list() { # gtest's listing as "Suite.Test" lines
  "$@" --gtest_list_tests | awk '
    /^[^ ]/ { suite = $1; next }
    /^  [^ ]/ { print suite $1 }'
}
all=$(list "$program" | sort)
dealt=$(for ((i = 0; i < shards; i++)); do
  ZELMONT_TEST_SHARDS=$shards ZELMONT_TEST_SHARD_INDEX=$i ZELMONT_TEST_TIMES=$times list "$program"
done | sort)
if [ "$all" != "$dealt" ]; then
  echo "the $shards shards of $program do not hold every test once:" >&2
  diff <(echo "$all") <(echo "$dealt") >&2 || true
  exit 1
fi
echo "$(echo "$all" | wc -l) tests in $shards shards, each once"
