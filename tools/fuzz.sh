#!/usr/bin/env bash
# Runs each fuzzer for a while (default 60 s each) and keeps what it finds:
# a crashing input is copied into fuzz/regressions/<target>/, where the
# regression test replays it in every test run from then on.
#   tools/fuzz.sh [seconds-per-target] [targets at once, default 1]
# MARCH_FUZZ_BUILD names the build folder (default build/fuzz); the corpus
# grows there from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-1}"
build="${MARCH_FUZZ_BUILD:-build/fuzz}"
targets=(content intlist input_script native_messages art sound window_file)
targets+=(offline_time)

# libFuzzer comes with clang's runtime package.
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARCH_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

run() {
  local target="$1" corpus="$build/corpus/$1" artifacts="$build/artifacts/$1/"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/regressions/"$target"/* "$corpus"/ 2>/dev/null || true
  local dict=()
  [[ -f fuzz/$target.dict ]] && dict=(-dict="fuzz/$target.dict")
  # The build makes undefined behaviour abort; the options keep its report
  # whole in the log.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
      -print_final_stats=1 "${dict[@]}" "$corpus" >"$build/$target.log" 2>&1; then
    echo ok >"$build/$target.status"
  else
    echo failed >"$build/$target.status"
  fi
}

echo "== fuzzing ${targets[*]} for ${seconds}s each, $jobs at once"
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do
    wait -n
  done
  run "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  log="$build/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  [[ $(cat "$build/$target.status") == ok ]] || status=1
  echo "fuzz_$target: ${runs:-?} inputs in ${seconds}s, ${added:-?} new, corpus $corpus, $(cat "$build/$target.status")"
  for found in "$build/artifacts/$target/"*; do
    [[ -f "$found" ]] || continue
    name="$(basename "$found")"
    cp "$found" "fuzz/regressions/$target/$name"
    echo "  kept $found as fuzz/regressions/$target/$name (see $log)"
  done
done
exit $status
