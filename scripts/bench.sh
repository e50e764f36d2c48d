#!/usr/bin/env bash
# Measures a frame in each look against its display-list floor, and the whole process against
# glxgears, on a private virtual display (Xvfb). Prints two tables in Markdown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
ensurePackages "${buildPackages[@]}" "${runPackages[@]}" "${testPackages[@]}"

build="$top/build-bench"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBENZENE_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target frame_bench process_bench \
  >/dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs);" \
  "$(glxinfo -B 2>/dev/null | grep -m1 'OpenGL renderer' || true)"
xvfb-run -a -s "-screen 0 1280x1024x24 ${xvfbOptions[*]}" bash -c "
  glxinfo -B | grep -m1 'OpenGL renderer string' || true
  '$build/bench/frame_bench' --benchmark_color=false --benchmark_min_time=2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
  echo
  '$build/bench/process_bench' 7
"
