#!/usr/bin/env bash
# Runs every fuzz target of a GLOWBENCH_FUZZ build for a bounded time.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET] [JOBS]
# Each target starts from the checked-in seeds (tests/fuzz/corpus) and
# grows its own working corpus under BUILD_DIR/fuzz-corpus, so the seeds in
# the tree stay small. With JOBS > 1, that many fuzzing processes share the
# corpus. Inputs that crash or break a property land in
# BUILD_DIR/fuzz-findings/<target>; the script fails when there is any.
# FUZZ_TARGETS picks some of the targets (all of them by default).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
seconds="${2:-20}"
jobs="${3:-1}"

declare -A seeds=([ini_document]=ini [settings_load]=ini [page_input]=page_input
                 [res_address]=res_address [remote_command]=remote_command
                 [http_reading]=http_reading [osc_reading]=osc_reading)
declare -A dicts=([ini_document]=ini.dict [settings_load]=ini.dict [remote_command]=remote.dict
                 [http_reading]=http.dict [osc_reading]=osc.dict)
# The HTTP reading's limits lie at 8 and 16 KiB: its inputs may pass them.
declare -A max_lens=([http_reading]=40000)

status=0
for target in ${FUZZ_TARGETS:-ini_document settings_load page_input res_address remote_command http_reading osc_reading}; do
  bin="$build/bin/fuzz_$target"
  work="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  logs="$build/fuzz-logs/$target"
  mkdir -p "$work" "$findings" "$logs"
  args=(-max_total_time="$seconds" -max_len="${max_lens[$target]:-4096}" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$findings/" -print_final_stats=1)
  if [ -n "${dicts[$target]:-}" ]; then
    args+=(-dict="$here/${dicts[$target]}")
  fi
  if [ "$jobs" -gt 1 ]; then
    # Each job runs until the time is up; the workers share the corpus.
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  echo "fuzz: $target for ${seconds}s with $jobs job(s)"
  (cd "$logs" && "$bin" "${args[@]}" "$work" "$here/corpus/${seeds[$target]}") \
    > "$logs/main.log" 2>&1 || status=1
  tail -n 12 "$logs/main.log" | grep -E "stat::|Done|ERROR|SUMMARY|property failed" || true
  if compgen -G "$findings/*" > /dev/null; then
    echo "fuzz: $target found inputs that fail: $(ls "$findings")"
    status=1
  fi
done
exit $status
