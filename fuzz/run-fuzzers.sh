#!/usr/bin/env bash
# Runs the fuzz targets for a given time each and reports what they found: crashes (memory
# errors and undefined behaviour under AddressSanitizer and UndefinedBehaviorSanitizer), hangs
# (one input running longer than 10 s) and memory over 2 GB.
#
#   fuzz/run-fuzzers.sh [-t SECONDS] [-j JOBS] [-c CORES] [-o FOLDER] [TARGET...]
#
#   -t  seconds per target (default 600)
#   -j  targets run at the same time (default 2; the machine may be shared)
#   -c  cores to pin the fuzzers to, e.g. 4,5,6,7: one fuzzer per core at a time, as many at
#       once as cores are listed (-j is then ignored), so the other cores stay quiet
#   -o  where corpora, findings and logs go (default build-fuzz/findings)
#   TARGET  the targets to run, by the names of fuzz/make_inputs.py (default: all)
#
# Configures and builds build-fuzz with clang first, installing clang and libFuzzer through
# tools/install-dependencies.sh --fuzz when they are missing. Each target starts from its
# seeds and regression inputs, copied into FOLDER/<target>/corpus, which keeps what the
# fuzzer adds; a finding is FOLDER/<target>/crash-*, timeout-*, oom-* or leak-*, beside the
# log. The exit status is 1 when any target reported something.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds=600
jobs=2
cores=()
build="$root/build-fuzz"
out="$build/findings"
while getopts "t:j:c:o:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    c) IFS=, read -r -a cores <<<"$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ ${#cores[@]} -gt 0 ] && jobs=${#cores[@]}

# The longest input each target is given: room for the shapes that broke it, small enough
# that an input costs milliseconds.
declare -A max_len=(
  [delimited_text]=16384 [datalog]=16384 [task_files]=8192 [system_config]=65536 [text_forms]=4096
  [dump_files]=16384 [lumbara_tables]=8192 [selection_files]=4096 [quoriso]=8192 [zip_file_system]=16384
  [resource_files]=4096
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(delimited_text datalog task_files system_config text_forms dump_files
                                     lumbara_tables selection_files quoriso zip_file_system resource_files)
for target in "${targets[@]}"; do
  [ -n "${max_len[$target]:-}" ] || { echo "unknown target: $target" >&2; exit 2; }
done

"$root/tools/install-dependencies.sh" --fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUOR_FUZZ=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" -j 4 --target QuorFuzzers

run_one() {
  local target="$1" folder="$out/$1" pin=()
  [ -n "${2:-}" ] && pin=(taskset -c "$2")
  mkdir -p "$folder/corpus"
  cp -n "$build/fuzz/inputs/$target/seeds/"* "$build/fuzz/inputs/$target/regressions/"* "$folder/corpus/" 2>/dev/null || true
  # The sanitizers' reports end the run; the offscreen platform's one-time allocations are
  # not leaks of the readers.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${pin[@]}" "$build/fuzz/fuzz_$target" "$folder/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$folder/" \
      >"$folder/log.txt" 2>&1 || true
}

mkdir -p "$out"
# With cores given, each running fuzzer holds one of them; a finished one hands its core on.
declare -A core_of=()
free=("${cores[@]}")
for target in "${targets[@]}"; do
  while [ "${#core_of[@]}" -ge "$jobs" ]; do
    wait -n || true
    for pid in "${!core_of[@]}"; do
      if ! kill -0 "$pid" 2>/dev/null; then
        [ -n "${core_of[$pid]}" ] && free+=("${core_of[$pid]}")
        unset "core_of[$pid]"
      fi
    done
  done
  core=""
  if [ ${#free[@]} -gt 0 ]; then
    core="${free[0]}"
    free=("${free[@]:1}")
  fi
  run_one "$target" "$core" &
  core_of[$!]="$core"
done
wait

status=0
printf '%-16s %12s %9s %8s  %s\n' target executions seconds "peak MB" findings
for target in "${targets[@]}"; do
  folder="$out/$target"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/log.txt" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$folder/log.txt" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$folder/log.txt" | tail -1)
  findings=$(cd "$folder" && ls -1 crash-* timeout-* oom-* leak-* 2>/dev/null | tr '\n' ' ' || true)
  if [ -n "$findings" ] || [ -z "$time" ]; then
    status=1
    [ -z "$findings" ] && findings="(the run did not finish: see $folder/log.txt)"
  fi
  printf '%-16s %12s %9s %8s  %s\n' "$target" "${runs:--}" "${time:--}" "${rss:--}" "${findings:-none}"
done
exit "$status"
