#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and runs each on
# its seed corpus (fuzz/corpus/<name>/; new inputs go to build-fuzz/corpus/<name>/).
#
#   tools/fuzz.sh --ci            every target for a short fixed number of runs
#   tools/fuzz.sh --time S [T..]  each target (or the named ones) for S seconds
#   tools/fuzz.sh --runs N [T..]  each target for N runs
#
# A crash leaves its input in build-fuzz/artifacts/<name>/ and fails the script. The
# targets are listed in fuzz/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:---ci}"
shift || true
case "$mode" in
  --ci) limit="" ;;
  --time) limit="-max_total_time=${1:?seconds}"; shift ;;
  --runs) limit="-runs=${1:?count}"; shift ;;
  *) echo "fuzz: unknown option $mode (use --ci, --time S or --runs N)" >&2; exit 2 ;;
esac
wanted=("$@")

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUPERMARKET_FUZZ=ON \
  -DSUPERMARKET_TESTS=OFF -DSUPERMARKET_BENCH=OFF >/dev/null

# The targets, with their CI run counts, as fuzz/CMakeLists.txt lists them.
mapfile -t targets < build-fuzz/fuzz/targets.txt
selected=()
for entry in "${targets[@]}"; do
  name="${entry%% *}"
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then selected+=("$entry"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "fuzz: no such target: ${wanted[*]}" >&2; exit 2; }

names=()
for entry in "${selected[@]}"; do names+=("fuzz_${entry%% *}"); done
cmake --build build-fuzz -j "$jobs" --target "${names[@]}"

for entry in "${selected[@]}"; do
  name="${entry%% *}"
  runs="${entry##* }"
  corpus="build-fuzz/corpus/$name"
  artifacts="build-fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz $name"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/fuzz_$name" "${limit:--runs=$runs}" -max_len=65536 -timeout=10 \
      -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$name"
done
echo "== fuzz targets passed"
