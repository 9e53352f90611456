# Per-frame instruction counts under callgrind, for the frame-cost scripts.
#
#   bench_build
#
# Sets `build`, the build a bench measures. Alone, a bench configures
# build/perf (release, no tests, benches) and builds all of it: the programs
# and the whole sample disc a user gets, so that no scene runs on a disc that
# lacks a piece. The short form (HS_BENCH_BUILD names a build made with
# benches, as the test build is; HS_BENCH_SHORT the frames a run may take)
# measures that build as it stands: nothing is installed or built, and each
# run stops after its first HS_BENCH_SHORT frames.
bench_build() {
  if [ -n "${HS_BENCH_BUILD:-}" ]; then
    build=$HS_BENCH_BUILD
    return 0
  fi
  "$root/scripts/setup" valgrind
  build="$root/build/perf"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS_TESTS=OFF -DHS_BENCH=ON >/dev/null
  cmake --build "$build" >/dev/null
}

# bench_frames N: N, or the short form's frames when fewer.
bench_frames() {
  local short=${HS_BENCH_SHORT:-0}
  if ((short > 0 && (short < $1 || $1 == 0))); then echo "$short"; else echo "$1"; fi
}

#   frame_cost LABEL BUDGET FUNCTION WORKDIR -- COMMAND...
#
# Runs COMMAND (a bench/support scene run) with collection on FUNCTION and
# one dump after each call of it, then prints the frames, the average, the
# dearest frame and every frame over BUDGET (counted from 1). Returns 1 when a
# frame is over the budget or the run failed. FUNCTION is a scene frame
# taking an IScene*, or a whole signature ("f()") for another program; a
# program that prints no "frames N" line ran as many frames as were dumped.
frame_cost() {
  local label=$1 budget=$2 fn=$3 work=$4 dump
  shift 5
  # The short form: no --frames larger than its frames (a run that gives
  # none, the slot visit, ends with its pad script).
  if [ -n "${HS_BENCH_SHORT:-}" ]; then
    local args=()
    while (($#)); do
      if [ "$1" = --frames ] && (($# > 1)); then
        args+=(--frames "$(bench_frames "$2")")
        shift 2
      else
        args+=("$1")
        shift
      fi
    done
    set -- "${args[@]}"
  fi
  dump="$fn(IScene*)"
  [[ $fn == *"("* ]] && dump=$fn && fn=${fn%%(*}
  rm -f "$work"/cg.out*
  # Symbols bound at start: a lazy binding's first call is the loader's cost
  # (the console's program is linked whole), not the frame's.
  if ! LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --toggle-collect="$fn*" \
      --dump-after="$dump" "$@" >"$work/out" 2>"$work/log"; then
    cat "$work/log" >&2
    return 1
  fi
  local ran
  ran=$(sed -n 's/^frames \([0-9]*\)$/\1/p' "$work/out")
  [ -n "$ran" ] || ran=$(find "$work" -name 'cg.out.*' | wc -l)
  [ -n "$ran" ] && [ "$ran" -gt 0 ] || { cat "$work/log" >&2; return 1; }
  dumped_frames "$work" | awk -v ran="$ran" -v budget="$budget" -v label="$label" '
    { total += $2; if ($2 > most) { most = $2; dearest = $1 } if ($2 > budget) { over++; list = list " " $1 " (" $2 ")" } }
    END { printf "%-26s %6d frames %12d instructions %7d per frame, dearest %d (frame %d), %d over %d\n",
                 label, ran, total, total / ran, most, dearest, over, budget
          if (over) { printf "  over the budget (frame, instructions):%s\n", list; exit 1 } }'
}

# "FRAME INSTRUCTIONS" for each dump of WORKDIR/cg.out, in frame order.
dumped_frames() {
  local f
  for f in "$1"/cg.out.*; do
    printf '%s %s\n' "${f##*.}" "$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$f")"
  done | sort -n
}
