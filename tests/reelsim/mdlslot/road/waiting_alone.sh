#!/usr/bin/env bash
# reelsim started alone, with nothing to play, waits for a player in real
# time: it says on stderr how to end it, spends next to no CPU while it waits
# (an unpaced run takes a whole core), and SIGINT or SIGTERM ends it as a
# used-up script does: the visit ends, the summary is printed, and the exit
# status is 128 + the signal's number.
#
#   waiting_alone.sh REELSIM DISC WORK
set -uo pipefail
reelsim=$1 disc=$2 work=$3
rm -rf "$work" && mkdir -p "$work/saves"
fail() { echo "FAILED: $*"; echo "-- stdout"; cat "$work/out"; echo "-- stderr"; cat "$work/err"; exit 1; }
now() { date +%s.%N; }
# utime + stime of the process, in seconds.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }

# signal seconds-to-wait [measure]
run() {
    local signal=$1 wait=$2 measure=${3:-}
    "$reelsim" --disc "$disc" --saves "$work/saves" >"$work/out" 2>"$work/err" &
    local pid=$! started
    started=$(now)
    # Up to 30 s (a sanitized start is slow) for the visit to begin.
    for _ in $(seq 300); do
        grep -q "^mdl: module 1 " "$work/out" && break
        kill -0 "$pid" 2>/dev/null || fail "reelsim ended before the visit began"
        sleep 0.1
    done
    grep -q "^mdl: module 1 " "$work/out" || { kill -KILL "$pid"; fail "the visit did not begin within 30 s"; }
    grep -q "^reelsim: no pad script and no frame limit: waiting for a player in real time.*Ctrl-C (SIGINT) or SIGTERM ends the run$" \
        "$work/err" || { kill -KILL "$pid"; fail "no line on how to end the wait"; }
    if [ -n "$measure" ]; then
        # What the wait costs beyond the start. The goal is 0.05 CPU-s a
        # second (docs/runner.md, "reelsim", has the figure); the bound is loose for
        # loaded and sanitized runs, and still far from an unpaced run's 1.
        local c0 t0 c1 t1
        c0=$(cpu "$pid") t0=$(now)
        sleep "$wait"
        c1=$(cpu "$pid") t1=$(now)
        local share
        share=$(awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", (c1 - c0) / (t1 - t0) }')
        echo "waiting costs $share CPU-s a second"
        awk -v s="$share" 'BEGIN { exit !(s < 0.25) }' || { kill -KILL "$pid"; fail "waiting costs $share CPU-s a second"; }
    else
        sleep "$wait"
    fi
    kill "-$signal" "$pid"
    local rc
    wait "$pid"
    rc=$?
    local elapsed
    elapsed=$(awk -v a="$started" -v b="$(now)" 'BEGIN { print b - a }')
    local number
    number=$(kill -l "$signal")
    [ "$rc" -eq $((128 + number)) ] || fail "SIG$signal: exit $rc, expected $((128 + number))"
    local line frames
    line=$(grep "^reelsim: stopped by SIG$signal after [0-9]* frames in module 1 (slot simulator)$" "$work/out") ||
        fail "SIG$signal did not end the visit"
    frames=$(sed -E 's/.* after ([0-9]+) frames.*/\1/' <<<"$line")
    # Paced: never faster than 60 frames a second (an unpaced visit runs thousands).
    awk -v f="$frames" -v e="$elapsed" 'BEGIN { exit !(f >= 10 && f <= 60 * e * 1.1 + 10) }' ||
        fail "$frames frames in $elapsed s"
    # The program ended as it does after a visit of a direct boot: the visit's
    # results and the summary, no return to the game.
    grep -q "^slot simulator: visit of [0-9]* frames: " "$work/out" || fail "no visit's results"
    ! grep -q "^finish\.$" "$work/out" || fail "a direct boot went on to a return"
    grep -q "^reelsim: picture .* 0 errors$" "$work/out" || fail "no summary"
}

run INT 3 measure
run TERM 1
echo "reelsim alone: paced, and ended by SIGINT and SIGTERM"
