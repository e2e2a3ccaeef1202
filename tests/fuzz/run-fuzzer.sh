#!/bin/sh
# Runs one libFuzzer target over a fresh seed corpus for a set time and fails
# on any finding (crash, sanitizer report, leak, timeout, memory limit).
#
#   run-fuzzer.sh FUZZER SEED_TOOL WORK_DIR [libFuzzer flags...]
#
# SEED_TOOL "-" writes no seeds. FUZZ_SECONDS (default 30) is the run's
# length; FUZZ_WORKERS (default 1) how many processes fuzz side by side
# (libFuzzer's fork mode). WORK_DIR keeps the corpus
# that the runs grow (corpus/), the seeds written anew each time (seeds/),
# whatever input made the target fail (findings/) and the last run's output
# (last-run.log). Only the closing statistics are printed, or the end of the
# log when the run failed.
set -u

fuzzer=$1
seed_tool=$2
work=$3
shift 3
seconds=${FUZZ_SECONDS:-30}
workers=${FUZZ_WORKERS:-1}
log=$work/last-run.log

rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/corpus" "$work/findings"
if [ "$seed_tool" != "-" ]; then
    "$seed_tool" "$work/seeds" || exit 1
fi
if [ "$workers" -gt 1 ]; then
    set -- -fork="$workers" "$@"
fi

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$work/seeds" > "$log" 2>&1
status=$?

echo "$(basename "$fuzzer"): ${seconds} s on $workers worker(s), exit status $status"
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::' "$log"
if [ "$workers" -gt 1 ]; then # fork mode: its first and last report
    grep -E '^#[0-9]+: cov:' "$log" | sed -n '1p;$p'
fi
if [ "$status" -ne 0 ]; then
    echo "---- end of $log ----"
    tail -n 80 "$log"
fi
exit "$status"
