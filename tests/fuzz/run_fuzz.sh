#!/usr/bin/env bash
# Runs a fuzz target for a given number of seconds from the seed corpus.
#   run_fuzz.sh FUZZER SECONDS WORK_FOLDER [SEED_FOLDER]
# New inputs the fuzzer finds go to WORK_FOLDER/corpus (the seeds in the
# source tree are only read); a crashing input is saved in WORK_FOLDER.  The
# closing lines give the figures: runs, time, and inputs in the corpus.
set -euo pipefail
fuzzer=$1
seconds=$2
work=$3
seeds="${4:-$(cd "$(dirname "$0")" && pwd)/corpus}"
mkdir -p "$work/corpus"
log="$work/fuzz.log"
status=0
# -timeout: an input that takes this long counts as a hang.
# -rss_limit_mb: an input that makes the reader take this much memory fails.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E "^INFO: seed corpus|^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::(number_of_executed_units|peak_rss_mb|new_units_added)|ERROR|SUMMARY|artifact" "$log" || true
echo "seed inputs: $(ls "$seeds" | wc -l); corpus inputs now: $(ls "$work/corpus" | wc -l)"
if [ "$status" -ne 0 ]; then
  echo "the fuzzer failed (status $status); its log: $log" >&2
  tail -n 60 "$log" >&2
fi
exit "$status"
