#!/usr/bin/env bash
# Runs each fuzzer for a while (default 60 s each) and keeps what it finds:
# a crashing input is copied into fuzz/regressions/<target>/, where the
# regression test replays it in every test run from then on.
#   tools/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARCH_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_content fuzz_intlist fuzz_input_script fuzz_native_messages
status=0
for target in content intlist input_script native_messages; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/regressions/"$target"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
      -print_final_stats=1 "$corpus" 2>"$build/$target.log"; then
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/$target.log" || true
  for found in "$artifacts"*; do
    [[ -f "$found" ]] || continue
    name="$(basename "$found")"
    cp "$found" "fuzz/regressions/$target/$name"
    echo "kept $found as fuzz/regressions/$target/$name"
  done
done
exit $status
