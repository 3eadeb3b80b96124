#!/usr/bin/env bash
# What the saver's bouncing picture costs under Wine, measured side by side
# with a minimal program of our own that moves the same picture the cheapest
# way (bench/reference_saver.cpp): once at the saver's 1 ms interval, the
# yardstick for the ratio, and once at 16 ms, the floor. The programs take
# turns within each round, in a rotating order, so that any drift of the
# machine spreads over all of them. Expects a built win32 tree (`make bench`
# builds it first); prints the table and writes it to $BENCH_OUT/summary.md.
#
# Start-up is timed by bench/xwatch.c (built here with the host's compiler):
# the full-screen window's map as the X server reports it, and the first
# capture of the screen that shows the picture.
#
# Environment: BENCH_SECONDS (20) the CPU window, BENCH_ROUNDS (5),
# BENCH_STARTS (8) further starts of each program per round, BENCH_WARMUP (2)
# seconds before measuring, BENCH_SAMPLE_SECONDS (3) and
# BENCH_SAMPLE_INTERVAL (0.15) for sampling the picture's position,
# BENCH_BUILD_DIR (build/win32), BENCH_BUILD64_DIR (build/win64, for the
# 64-bit size only), BENCH_OUT (build/bench). Exits non-zero when a goal's
# figure could not be measured.
#
# CPU is the run time of the program, the wineserver and Xvfb over the
# window (the scheduler's, in nanoseconds), as % of one core. The other processes of the prefix (the desktop
# holder, explorer and Wine's services) are reported on a row of their own
# and never in the total.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${BENCH_BUILD_DIR:-build/win32}")
build64=$(realpath -m "${BENCH_BUILD64_DIR:-build/win64}")
out=$(realpath -m "${BENCH_OUT:-build/bench}")
seconds=${BENCH_SECONDS:-20}
rounds=${BENCH_ROUNDS:-5}
starts=${BENCH_STARTS:-8}
warmup=${BENCH_WARMUP:-2}
sample_seconds=${BENCH_SAMPLE_SECONDS:-3}
sample_interval=${BENCH_SAMPLE_INTERVAL:-0.15}
width=1024 height=768

for f in Zimro.scr hold_desktop.exe bench/reference_saver.exe bench/gui_counts.exe; do
  [ -f "$build/$f" ] || { echo "bench: $build/$f is missing (make bench builds it)" >&2; exit 1; }
done
for tool in xwd xdotool cc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (make setup installs it)" >&2; exit 1; }
done
mkdir -p "$out"
xwatch=$out/xwatch
cc -O2 -Wall -o "$xwatch" bench/xwatch.c -lX11 || { echo "bench: cannot build xwatch" >&2; exit 1; }
results=$out/results.tsv
: >"$results"

probe() { python3 "$root/bench/probe.py" "$@"; }
# The picture's main colours, which the first capture that shows it has.
picture=$(probe picture-colours src/resources/zimro.bmp)

# record <program> <round> key=value...
record() {
  local program=$1 round=$2 pair
  shift 2
  for pair in "$@"; do
    printf '%s\t%s\t%s\t%s\n' "$program" "$round" "${pair%%=*}" "${pair#*=}" >>"$results"
  done
}

# value <key> <key=value line>
# (Wine's console output ends lines with CR LF.)
value() { tr ' ' '\n' <<<"$2" | tr -d '\r' | sed -n "s/^$1=//p"; }
vm() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status" 2>/dev/null; }
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }

# Xvfb's and the wineserver's load is part of what a drawing design costs, so
# the run needs a display of its own.
unset ZIMRO_USE_DISPLAY
. scripts/wine-env.sh
run_pid= watch_pid=
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  [ -n "$watch_pid" ] && wait "$watch_pid" 2>/dev/null
  wine_env_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "bench: starting a virtual display and a fresh Wine prefix"
wine_env_start "$out/prefix" "${width}x${height}x24"
xvfb_pid=${WINE_ENV_PIDS[0]}
server_pid=${WINE_ENV_SERVER:-${WINE_ENV_PIDS[1]:-}}
case $(cat "/proc/$server_pid/comm" 2>/dev/null) in
  wineserver*) ;;
  *) echo "bench: no wineserver of our own" >&2; exit 1 ;;
esac
wine_env_hold_desktop "$build/hold_desktop.exe"
sleep 2

# The prefix's processes other than the program measured and the wineserver.
others() {
  local p list=()
  for p in $(wine_env_prefix_pids); do
    [ "$p" = "$server_pid" ] || [ "$p" = "${run_pid:-}" ] || list+=("$p")
  done
  local IFS=,
  echo "${list[*]}"
}

# watch_start <output file> <window title> <exe> [args]: starts the program
# under xwatch and waits for the line xwatch writes there (pid, map and
# visible times); sets watch_pid and run_pid.
watch_start() {
  local watch_out=$1 title=$2 exe=$3 line
  shift 3
  xdotool mousemove 512 700
  : >"$watch_out"
  "$xwatch" --title "$title" --width $width --height $height --region 0,0,640,320 \
    --colours "$(value colours "$picture")" --min-pixels "$(value min_pixels "$picture")" \
    -- wine "$exe" "$@" >"$watch_out" 2>/dev/null &
  watch_pid=$!
  for _ in $(seq 1 300); do
    [ -s "$watch_out" ] && break
    kill -0 "$watch_pid" 2>/dev/null || break
    sleep 0.05
  done
  line=$(cat "$watch_out")
  run_pid=$(value pid "$line")
}

# run_program <id> <label> <round> <window title> <box in twips> <exe> [args]
run_program() {
  local id=$1 label=$2 round=$3 title=$4 box=$5 exe=$6
  shift 6
  local line before after rss_before count_file="$out/count-$id.txt"
  rm -f "$count_file"
  echo "bench: round $round: $label"
  watch_start "$out/watch-$id.txt" "$title" "$exe" "$@"
  line=$(cat "$out/watch-$id.txt")
  record "$label" "$round" "map_ms=$(value map_ms "$line")" "visible_ms=$(value visible_ms "$line")"
  if [ -z "$run_pid" ] || [ "$(value map_ms "$line")" = nan ] || [ -z "$(value map_ms "$line")" ]; then
    echo "bench: $label: no full-screen window" >&2
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
    wait "$watch_pid" 2>/dev/null; run_pid= watch_pid=
    return 1
  fi
  sleep "$warmup"

  before=$(wine "$build/bench/gui_counts.exe" "$(basename "$exe")" </dev/null 2>/dev/null)
  rss_before=$(vm "$run_pid" VmRSS)
  local other_pids
  other_pids=$(others)
  sleep 0.5
  line=$(probe cpu --seconds "$seconds" --others "$other_pids" \
    --main "prog:$run_pid,server:$server_pid,xvfb:$xvfb_pid")
  record "$label" "$round" $line
  local cpu_total switches work_switches
  cpu_total=$(value cpu_total "$line")
  switches=$(value switches_per_s "$line")
  work_switches=$(awk -v p="$(value switches_prog_per_s "$line")" \
    -v s="$(value switches_server_per_s "$line")" 'BEGIN { print p + s }')

  # Sampling the screen loads the X server and the wineserver: only after
  # the CPU window.
  line=$(probe track --seconds "$sample_seconds" --interval "$sample_interval" \
    --box-twips "$box" --dump "$out/track-$id-$round.json")
  record "$label" "$round" $line
  local sampled
  sampled=$(value sampled_ticks_per_s "$line")

  after=$(wine "$build/bench/gui_counts.exe" "$(basename "$exe")" </dev/null 2>/dev/null)
  local rss_after hwm
  rss_after=$(vm "$run_pid" VmRSS)
  hwm=$(vm "$run_pid" VmHWM)

  line=$(probe exit-latency --pid "$run_pid")
  record "$label" "$round" $line
  wait "$watch_pid" 2>/dev/null
  run_pid= watch_pid=

  local key
  for key in gdi user handles private; do
    local b a
    b=$(value "${key}$([ $key = private ] && echo _kb)" "$before")
    a=$(value "${key}$([ $key = private ] && echo _kb)" "$after")
    if [ $key = private ]; then
      record "$label" "$round" "private_before_kb=$b" "private_after_kb=$a" \
        "private_growth_kb=$(( ${a:-0} - ${b:-0} ))"
    else
      record "$label" "$round" "${key}_before=$b" "${key}_after=$a"
    fi
  done
  record "$label" "$round" "rss_before_kb=$rss_before" "rss_after_kb=$rss_after" \
    "rss_growth_kb=$(( ${rss_after:-0} - ${rss_before:-0} ))" "vmhwm_kb=$hwm"

  # The reference programs count their own ticks; the saver's are read off
  # the screen.
  local ticks_per_s=$sampled
  if [ -s "$count_file" ]; then
    ticks_per_s=$(awk -F'[= ]' '{ printf "%.1f", ($2 - 1) / ($4 / 1e6) }' "$count_file")
  fi
  record "$label" "$round" "ticks_per_s=$ticks_per_s" \
    "cpu_us_per_tick=$(awk -v c="$cpu_total" -v t="$ticks_per_s" \
      'BEGIN { printf "%.1f", c / 100 * 1e6 / t }')" \
    "switches_per_tick=$(awk -v s="$switches" -v t="$ticks_per_s" 'BEGIN { printf "%.2f", s / t }')" \
    "work_switches_per_tick=$(awk -v s="$work_switches" -v t="$ticks_per_s" \
      'BEGIN { printf "%.2f", s / t }')"
  sleep 1
}

# start_once <label> <round> <window title> <exe> [args]: one more start-up
# measurement. A start costs about as much as the scheduler's noise, so each
# round takes the median of several, made in turns with the other programs.
start_once() {
  local label=$1 round=$2 title=$3 exe=$4 line
  shift 4
  watch_start "$out/watch-start.txt" "$title" "$exe" "$@"
  line=$(cat "$out/watch-start.txt")
  record "$label" "$round" "map_ms=$(value map_ms "$line")" "visible_ms=$(value visible_ms "$line")"
  sleep 0.5
  xdotool key a
  for _ in $(seq 1 60); do
    kill -0 "$watch_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  wait "$watch_pid" 2>/dev/null
  run_pid= watch_pid=
  sleep 0.5
}

# count_blits <label> <exe> [args]: a short run of its own with Wine's bitblt
# channel logging, for the pixels copied per move; the logging slows the
# program, so no other figure comes from it.
count_blits() {
  local label=$1 exe=$2 pid
  shift 2
  echo "bench: pixels copied per move: $label"
  WINEDEBUG=trace+bitblt wine "$exe" "$@" </dev/null >"$out/blits.log" 2>&1 &
  pid=$!
  sleep $(( warmup + 3 ))
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  record "$label" 1 $(probe blits "$out/blits.log")
  rm -f "$out/blits.log"
  sleep 1
}

zimro_label="Zimro.scr /s"
ref1_label="reference 1 ms"
ref16_label="reference 16 ms"
run_zimro() {
  run_program zimro "$zimro_label" "$1" "Screen Saver Main Form" 6030,1815 "$build/Zimro.scr" /s
}
run_ref() {
  local interval=$1 label=$2 round=$3
  run_program "ref$interval" "$label" "$round" "Zimro Bench Reference" 6000,1785 \
    "$build/bench/reference_saver.exe" "$interval" "$(windows_path "$out/count-ref$interval.txt")"
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
echo "bench: idle: holder only, ${seconds} s"
line=$(probe cpu --seconds "$seconds" --others "$(others)" \
  --main "server:$server_pid,xvfb:$xvfb_pid")
record "idle (holder only)" 1 $line

count_blits "$zimro_label" "$build/Zimro.scr" /s
count_blits "$ref1_label" "$build/bench/reference_saver.exe" 1 "$(windows_path "$out/count-blits.txt")"
count_blits "$ref16_label" "$build/bench/reference_saver.exe" 16 "$(windows_path "$out/count-blits.txt")"

runs=(zimro ref1 ref16)
for round in $(seq 1 "$rounds"); do
  for i in 0 1 2; do
    case ${runs[$(( (i + round - 1) % 3 ))]} in
      zimro) run_zimro "$round" ;;
      ref1) run_ref 1 "$ref1_label" "$round" ;;
      ref16) run_ref 16 "$ref16_label" "$round" ;;
    esac
  done
  echo "bench: round $round: $starts more starts of each"
  for k in $(seq 1 "$starts"); do
    for i in 0 1 2; do
      case ${runs[$(( (i + round + k - 1) % 3 ))]} in
        zimro) start_once "$zimro_label" "$round" "Screen Saver Main Form" "$build/Zimro.scr" /s ;;
        ref1) start_once "$ref1_label" "$round" "Zimro Bench Reference" \
                "$build/bench/reference_saver.exe" 1 ;;
        ref16) start_once "$ref16_label" "$round" "Zimro Bench Reference" \
                 "$build/bench/reference_saver.exe" 16 ;;
      esac
    done
  done
done
record "$zimro_label" 1 "exe_bytes=$(stat -c %s "$build/Zimro.scr")"
record "$ref1_label" 1 "exe_bytes=$(stat -c %s "$build/bench/reference_saver.exe")"
record "$ref16_label" 1 "exe_bytes=$(stat -c %s "$build/bench/reference_saver.exe")"
[ -f "$build64/Zimro.scr" ] && record "$zimro_label" 1 "exe64_bytes=$(stat -c %s "$build64/Zimro.scr")"
load_after=$(cut -d' ' -f1 /proc/loadavg)

wine_version=$(wine --version)
wine_env_stop
trap - EXIT
# A fresh prefix is made for every run; this one is 1.3 GB.
rm -rf "$out/prefix"
echo
cores=$(nproc)
if awk -v a="$load_before" -v b="$load_after" -v n="$cores" 'BEGIN { exit !(a > n / 4 || b > n / 4) }'; then
  load="the machine was busy with other work (load average $load_before at the start and $load_after at the end, $cores cores), so single figures scatter and the per-round ratios are the ones to read"
else
  load="the machine was quiet (load average $load_before at the start and $load_after at the end, $cores cores)"
fi
probe summarize "$results" "$out/summary.md" --zimro "$zimro_label" \
  --reference "$ref1_label" --floor "$ref16_label" --load "$load" \
  --note "$wine_version on a ${width}×${height} virtual X display, ${rounds} round$([ "$rounds" = 1 ] || echo s) of a ${seconds} s CPU window after ${warmup} s"
status=$?
echo
echo "bench: table written to $out/summary.md"
[ "$status" -eq 0 ] || echo "bench: a goal's figure could not be measured" >&2
exit "$status"
