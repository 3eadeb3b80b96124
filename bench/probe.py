#!/usr/bin/env python3
"""Measurements for bench.sh, each printing one line of key=value pairs.

  cpu          CPU of given processes over a window, as % of one core
  track        the picture's position on the X screen, sampled over a
               while, unfolded across bounces into ticks per second
  exit-latency time from a key press sent with xdotool to the exit of a pid
  picture-colours  the picture's main colours, for bench/xwatch.c
  blits        pixels copied per move of the picture, from a log of Wine's
               bitblt channel
  summarize    the table of min / median / max and the goals from bench.sh's
               results; exits 1 when a goal's figure is missing
"""

import argparse
import json
import os
import select
import statistics
import struct
import subprocess
import sys
import time


def emit(**values):
    print(" ".join(f"{k}={v}" for k, v in values.items()), flush=True)


# --- cpu --------------------------------------------------------------------

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class CpuReading:
    """A process's CPU time so far. The scheduler's per-thread run time is in
    nanoseconds; utime + stime comes in clock ticks of 10 ms, and at the few
    per cent of a core these programs use, a 20 s window holds only about a
    hundred of them per process. The precise sum is used when the process
    kept the same threads over the window (a thread that ended takes its run
    time with it); otherwise the ticks, which count ended threads too."""

    def __init__(self, pid):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        self.ticks = int(fields[11]) + int(fields[12])  # utime, stime
        self.threads = {}
        # Times a thread left the processor, waiting or put off: a count of
        # the wake-ups the work takes, which the machine's speed does not move.
        self.switches = {}
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    self.threads[task] = int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{task}/status") as f:
                    self.switches[task] = sum(int(line.split()[1]) for line in f
                                              if "ctxt_switches:" in line)
        except (OSError, ValueError, IndexError):
            self.threads = None

    def seconds_since(self, before):
        if self.threads is not None and before.threads is not None \
                and self.threads.keys() == before.threads.keys():
            return sum(self.threads[t] - before.threads[t] for t in self.threads) / 1e9
        return (self.ticks - before.ticks) / CLOCK_TICKS

    def switches_since(self, before):
        """Over the threads the process had at both readings."""
        if self.threads is None or before.threads is None:
            return 0
        return sum(self.switches[t] - before.switches[t]
                   for t in self.switches.keys() & before.switches.keys())


def parse_group(text):
    group = []
    for item in filter(None, (text or "").split(",")):
        label, _, pid = item.rpartition(":")
        group.append((label or pid, int(pid)))
    return group


def cpu(args):
    main = parse_group(args.main)
    others = [pid for _, pid in parse_group(args.others)]
    start = time.monotonic()
    before = {pid: CpuReading(pid) for _, pid in main}
    others_before = {}
    for pid in others:
        try:
            others_before[pid] = CpuReading(pid)
        except OSError:
            pass
    time.sleep(args.seconds)
    after = {pid: CpuReading(pid) for _, pid in main}
    elapsed = time.monotonic() - start
    used = {pid: after[pid].seconds_since(before[pid]) for _, pid in main}
    switches = sum(after[pid].switches_since(before[pid]) for _, pid in main)
    others_used = 0.0
    for pid, reading in others_before.items():
        try:
            others_used += CpuReading(pid).seconds_since(reading)
        except OSError:
            pass

    def percent(seconds):
        return f"{100.0 * seconds / elapsed:.3f}"

    values = {f"cpu_{label}": percent(used[pid]) for label, pid in main}
    values["cpu_total"] = percent(sum(used[pid] for _, pid in main))
    values["cpu_others"] = percent(others_used)
    values["switches_per_s"] = f"{switches / elapsed:.1f}"
    for label, pid in main:
        values[f"switches_{label}_per_s"] = f"{after[pid].switches_since(before[pid]) / elapsed:.1f}"
    values["cpu_window_s"] = f"{elapsed:.2f}"
    emit(**values)
    return 0


# --- blits ------------------------------------------------------------------

def blits(args):
    """Wine's bitblt channel logs every blit with its destination DC and
    rectangle. The window's DC is the one most blits go to; a move is a blit
    there at another place than the one before, and the pixels are those of
    every blit there."""
    import re
    pattern = re.compile(r"NtGdiStretchBlt .* dst (0x[0-9a-f]+) log=(-?\d+),(-?\d+) (\d+)x(\d+)")
    found = []
    with open(args.log, errors="replace") as f:
        for line in f:
            m = pattern.search(line)
            if m:
                found.append((m.group(1), int(m.group(2)), int(m.group(3)),
                              int(m.group(4)) * int(m.group(5))))
    if not found:
        emit(pixels_per_move="nan", moves=0)
        return 0
    counts = {}
    for dc, *_ in found:
        counts[dc] = counts.get(dc, 0) + 1
    window = max(counts, key=counts.get)
    pixels = moves = 0
    place = None
    for dc, x, y, area in found:
        if dc != window:
            continue
        pixels += area
        if (x, y) != place:
            moves += 1
            place = (x, y)
    emit(pixels_per_move=f"{pixels / moves:.0f}" if moves else "nan", moves=moves)
    return 0


# --- track ------------------------------------------------------------------

def capture():
    """The root window as (width, height, rows of 32-bit pixels)."""
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    header = struct.unpack_from(">25I", data, 0)
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"track: {bits_per_pixel} bits per pixel, only 32 is handled")
    offset = header_size + colours * 12
    rows = [data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
            for y in range(height)]
    return width, height, rows


def non_black_box(width, rows):
    """Left, top, right, bottom (exclusive) of what is not black, or None."""
    top = bottom = None
    left, right = width, 0
    for y, row in enumerate(rows):
        stripped = row.lstrip(b"\0")
        if not stripped:
            continue
        if top is None:
            top = y
        bottom = y + 1
        # Pixels are 4 bytes; a leading zero channel of the first lit pixel
        # must not count as black.
        left = min(left, (len(row) - len(stripped)) // 4)
        right = max(right, (len(row.rstrip(b"\0")) + 3) // 4)
    if top is None:
        return None
    return left, top, right, bottom


def reflection_point(start, step, box, screen):
    """The farthest position the bounce rule reaches: the first position on
    the start + n * step grid with position + box greater than the screen."""
    n = max(0, int((screen - box - start) // step))
    while start + n * step + box <= screen:
        n += 1
    return start + n * step


def unfold(samples, span_x, span_y):
    """Distance travelled along each axis between samples, choosing for each
    sample the directions that make both axes advance alike (each tick moves
    both axes by one step)."""
    def candidates(p, span):
        return [p, 2 * span - p]  # moving forward, moving back

    def advance(a, b, span):
        return (b - a) % (2 * span)

    states = [(dx, dy) for dx in (0, 1) for dy in (0, 1)]
    cost = {s: 0.0 for s in states}
    paths = {s: [] for s in states}
    for (_, x0, y0), (_, x1, y1) in zip(samples, samples[1:]):
        new_cost, new_paths = {}, {}
        for s1 in states:
            u1x, u1y = candidates(x1, span_x)[s1[0]], candidates(y1, span_y)[s1[1]]
            best = None
            for s0 in states:
                u0x, u0y = candidates(x0, span_x)[s0[0]], candidates(y0, span_y)[s0[1]]
                ax, ay = advance(u0x, u1x, span_x), advance(u0y, u1y, span_y)
                # Unequal advances are wrong; so is going the long way round.
                c = cost[s0] + abs(ax - ay) + 0.1 * (ax + ay)
                if best is None or c < best[0]:
                    best = (c, s0, ax, ay)
            new_cost[s1] = best[0]
            new_paths[s1] = paths[best[1]] + [(best[2], best[3])]
        cost, paths = new_cost, new_paths
    best_state = min(states, key=lambda s: cost[s])
    return paths[best_state]


def slope(points):
    n = len(points)
    mean_t = sum(t for t, _ in points) / n
    mean_u = sum(u for _, u in points) / n
    num = sum((t - mean_t) * (u - mean_u) for t, u in points)
    den = sum((t - mean_t) ** 2 for t, _ in points)
    return num / den if den else float("nan")


def track(args):
    shots = []
    start = time.monotonic()
    while time.monotonic() - start < args.seconds:
        t0 = time.monotonic()
        shot = capture()
        t1 = time.monotonic()
        shots.append(((t0 + t1) / 2, shot))
        time.sleep(max(0.0, args.interval - (time.monotonic() - t0)))

    tpp = args.twips_per_pixel
    box_w, box_h = args.box_twips
    start_x, start_y = args.start_twips
    boxes = []
    for t, (width, height, rows) in shots:
        box = non_black_box(width, rows)
        if box:
            boxes.append((t, box))
    if len(boxes) < 3:
        emit(sampled_ticks_per_s="nan", samples=len(boxes))
        return 1
    # What is visible of the box may lack a border drawn in black; unclipped
    # samples tell how much.
    seen_w = max(r - l for _, (l, _, r, _) in boxes if r < width)
    seen_h = max(b - t for _, (_, t, _, b) in boxes if b < height)
    inset_x = round((box_w / tpp - seen_w) / 2)
    inset_y = round((box_h / tpp - seen_h) / 2)
    span_x = round(reflection_point(start_x, args.step, box_w, width * tpp) / tpp)
    span_y = round(reflection_point(start_y, args.step, box_h, height * tpp) / tpp)
    samples = [(t, l - inset_x, tp - inset_y) for t, (l, tp, _, _) in boxes]
    steps = unfold(samples, span_x, span_y)

    travelled = [(samples[0][0], 0.0)]
    disagreement = 0
    for (t, _, _), (ax, ay) in zip(samples[1:], steps):
        travelled.append((t, travelled[-1][1] + (ax + ay) / 2))
        disagreement += abs(ax - ay)
    pixels_per_tick = args.step / tpp
    rate = slope(travelled) / pixels_per_tick
    if args.dump:
        with open(args.dump, "w") as f:
            json.dump({"span": [span_x, span_y], "inset": [inset_x, inset_y],
                       "samples": samples, "steps": steps}, f)
    emit(sampled_ticks_per_s=f"{rate:.1f}", samples=len(samples),
         sampled_px=f"{travelled[-1][1]:.0f}", axis_disagreement_px=disagreement)
    return 0


# --- exit-latency ------------------------------------------------------------

def exit_latency(args):
    pidfd = os.pidfd_open(args.pid)
    t0 = time.monotonic_ns()
    key = subprocess.Popen(["xdotool", "key", "a"])
    ready, _, _ = select.select([pidfd], [], [], args.timeout)
    t1 = time.monotonic_ns()
    key.wait()
    os.close(pidfd)
    if not ready:
        emit(exit_ms="nan")
        return 1
    emit(exit_ms=f"{(t1 - t0) / 1e6:.1f}")
    return 0


# --- picture-colours ----------------------------------------------------------

def picture_colours(args):
    """The picture's most common colours as RRGGBB and how many of its pixels
    a capture must show of them to count the picture as visible."""
    data = open(args.bitmap, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    if struct.unpack_from("<H", data, 28)[0] != 24:
        raise SystemExit("picture-colours: only 24-bit bitmaps are handled")
    stride = (width * 3 + 3) // 4 * 4
    counts = {}
    for y in range(abs(height)):
        row = data[offset + y * stride: offset + y * stride + width * 3]
        for x in range(0, width * 3, 3):
            b, g, r = row[x], row[x + 1], row[x + 2]
            if (r, g, b) != (0, 0, 0):
                key = f"{r:02x}{g:02x}{b:02x}"
                counts[key] = counts.get(key, 0) + 1
    top = sorted(counts.items(), key=lambda kv: -kv[1])[:args.count]
    emit(colours=",".join(k for k, _ in top),
         min_pixels=int(sum(v for _, v in top) * args.share))
    return 0


# --- summarize ----------------------------------------------------------------

ROWS = [
    ("cpu_total", "CPU %: program + wineserver + Xvfb", 2,
     "processor time of the three over the CPU window, as % of one core: what the drawing costs"),
    ("cpu_prog", "  of which the program", 2, "the program's own share"),
    ("cpu_server", "  of which wineserver", 2,
     "Wine's server, which answers the program's window and message calls"),
    ("cpu_xvfb", "  of which Xvfb", 2, "the X server, which receives the pixels"),
    ("cpu_others", "CPU %: other Wine processes (holder, explorer, services)", 2,
     "the prefix's other processes, never in the total"),
    ("ticks_per_s", "ticks/s (own count; Zimro: sampled from the screen)", 1,
     "moves of the picture per second: the reference counts its own, Zimro's are read off "
     "the screen"),
    ("sampled_ticks_per_s", "ticks/s sampled from the screen", 1,
     "the same read off the screen for every program, a check on the count"),
    ("cpu_us_per_tick", "CPU µs per tick (total)", 1,
     "the CPU total divided by the ticks: the cost of one move, which a timer that fires "
     "more often does not inflate"),
    ("switches_per_tick", "context switches per tick: program + wineserver + Xvfb", 2,
     "times the three left the processor per move, all of them"),
    ("work_switches_per_tick", "context switches per tick: program + wineserver", 2,
     "the same without Xvfb: the wake-ups the program's own calls cost, which the machine's "
     "speed and load do not move"),
    ("pixels_per_move", "pixels copied per move", 0,
     "pixels of every blit onto the window while the picture moved, per move, from a short "
     "run logging Wine's blits"),
    ("map_ms", "start → full-screen window mapped, ms", 1,
     "from the start of the program to the X server mapping its window"),
    ("visible_ms", "start → picture first visible on the screen, ms", 1,
     "from the start to the first capture of the screen that shows the picture"),
    ("exit_ms", "key press → process exit, ms", 1,
     "from a key sent to the X server to the end of the process"),
    ("vmhwm_kb", "peak resident (VmHWM), kB", 0, "the most memory the process ever held"),
    ("rss_before_kb", "resident before (VmRSS), kB", 0, "resident memory before the CPU window"),
    ("rss_after_kb", "resident after (VmRSS), kB", 0, "the same after it"),
    ("rss_growth_kb", "resident growth, kB", 0, "after minus before"),
    ("private_before_kb", "private bytes before (GetProcessMemoryInfo), kB", 0,
     "memory of the process alone, before the CPU window"),
    ("private_after_kb", "private bytes after, kB", 0, "the same after it"),
    ("private_growth_kb", "private bytes growth, kB", 0, "after minus before"),
    ("gdi_before", "GDI objects before (GetGuiResources)", 0, "drawing objects the process holds"),
    ("gdi_after", "GDI objects after", 0, "the same after the CPU window"),
    ("user_before", "USER objects before (GetGuiResources)", 0,
     "window-system objects the process holds"),
    ("user_after", "USER objects after", 0, "the same after the CPU window"),
    ("handles_before", "kernel handles before", 0, "kernel handles the process holds"),
    ("handles_after", "kernel handles after", 0, "the same after the CPU window"),
    ("exe_bytes", "executable size, bytes", 0, "the file's size"),
    ("exe64_bytes", "executable size, 64-bit build, bytes", 0, "the 64-bit build's"),
]
GROWTH_TOLERANCE_KB = 100

# Figures compared with the same-cadence reference in each round: the goal
# is a ceiling on the median of the per-round ratios Zimro / reference. The
# work of a tick is a count that the machine's speed does not move, so it may
# exceed the reference's by 2 % at most; the CPU time of the same work
# scatters by some 15 % from run to run, so its ceiling is the median's.
RATIO_GOALS = [
    ("work_switches_per_tick", "Work per tick: context switches of the program and the wineserver",
     1.02),
    ("pixels_per_move", "Work per tick: pixels copied per move", 1.02),
    ("cpu_us_per_tick", "CPU time per tick", 1.05),
    ("vmhwm_kb", "Peak resident memory", 1.02),
    ("map_ms", "Start → window mapped", 1.05),
    ("visible_ms", "Start → picture first visible", 1.10),
    ("exit_ms", "Key press → exit", 1.10),
]
# Counted in one round only: they do not vary from run to run.
MEASURED_ONCE = {"pixels_per_move"}
EXE_LIMIT = 240000


def finite(x):
    return x is not None and x == x and x not in (float("inf"), float("-inf"))


def spread(vs, digits=2):
    if not vs:
        return "–"
    return " / ".join(f"{x:.{digits}f}" for x in (min(vs), statistics.median(vs), max(vs)))


def summarize(args):
    results = {}
    by_round = {}
    programs = []
    with open(args.results) as f:
        for line in f:
            program, rnd, metric, value = line.rstrip("\n").split("\t")
            if program not in programs:
                programs.append(program)
            try:
                number = float(value)
            except ValueError:
                continue
            results.setdefault((program, metric), []).append(number)
            by_round.setdefault(rnd, {}).setdefault(program, {}).setdefault(metric, []) \
                .append(number)

    def values(program, metric):
        return [v for v in results.get((program, metric), []) if finite(v)]

    def cell(program, metric, digits):
        vs = values(program, metric)
        if not vs:
            return "–"
        fmt = f"{{:.{digits}f}}"
        if len(vs) == 1:
            return fmt.format(vs[0])
        return " / ".join(fmt.format(x) for x in (min(vs), statistics.median(vs), max(vs)))

    def median(program, metric):
        vs = values(program, metric)
        return statistics.median(vs) if vs else float("nan")

    zimro, same, floor = args.zimro, args.reference, args.floor
    rounds = sorted((r for r in by_round if r.isdigit() and int(r) > 0), key=int)

    def in_round(r, program, metric):
        """The round's median of a figure measured more than once in it (start-up);
        not finite when any of them is missing."""
        vs = by_round[r].get(program, {}).get(metric)
        if not vs or not all(finite(v) for v in vs):
            return float("nan")
        return statistics.median(vs)

    def round_ratios(metric):
        """Zimro / reference within each round that measured both."""
        out = []
        for r in rounds:
            z = in_round(r, zimro, metric)
            ref = in_round(r, same, metric)
            if finite(z) and finite(ref) and ref > 0:
                out.append(z / ref)
        return out

    unmeasured = []
    verdicts = []

    def verdict(name, figure, ok):
        if not finite(figure):
            unmeasured.append(name)
            verdicts.append("not measured")
        else:
            verdicts.append("met" if ok else "not met")
        return verdicts[-1]

    goals = []
    headline = None
    for metric, name, limit in RATIO_GOALS:
        ratios = round_ratios(metric)
        # A round that lost the figure counts as not measured for the goal;
        # the pixels are counted in the first round only.
        wanted = 1 if metric in MEASURED_ONCE else len(rounds)
        complete = len(ratios) >= wanted and ratios
        ratio = statistics.median(ratios) if complete else float("nan")
        if metric == "cpu_us_per_tick":
            headline = ratio
        bound = (f"at most the same-cadence reference's + {round(limit * 100 - 100)} %"
                 if metric.startswith(("work_", "pixels_")) else
                 f"≤ {limit:.2f} × the same-cadence reference")
        figures = (f"ratio {ratios[0]:.3f} (counted once)" if metric in MEASURED_ONCE and ratios
                   else f"per-round ratio (min / median / max) {spread(ratios, 3)}")
        goals.append(f"- {name} {bound}: {figures}: "
                     f"{verdict(name, ratio, finite(ratio) and ratio <= limit)}.")
    exe = median(zimro, "exe_bytes")
    goals.append(f"- Zimro.scr (32-bit) ≤ {EXE_LIMIT:,} bytes: "
                 f"{'–' if not finite(exe) else f'{exe:,.0f}'} bytes: "
                 f"{verdict('Size', exe, finite(exe) and exe <= EXE_LIMIT)}"
                 f" (64-bit build: {median(zimro, 'exe64_bytes'):,.0f} bytes).")
    cpu_ratios = round_ratios("cpu_total")
    cpu_ratio = statistics.median(cpu_ratios) if len(cpu_ratios) == len(rounds) and cpu_ratios \
        else float("nan")
    floor_ratio = median(zimro, "cpu_total") / median(floor, "cpu_total")
    goals.append(f"- CPU ≤ 1.2 × the same-cadence reference: per-round ratio "
                 f"{spread(cpu_ratios)}: {verdict('CPU', cpu_ratio, cpu_ratio <= 1.2)}. "
                 f"Against the 16 ms floor: {floor_ratio:.2f} × (medians).")
    exit_ms = median(zimro, "exit_ms")
    goals.append(f"- Key press → exit under 50 ms (median): {exit_ms:.1f} ms: "
                 f"{verdict('Exit', exit_ms, exit_ms < 50)}.")
    growth = [v for m in ("rss_growth_kb", "private_growth_kb") for v in values(zimro, m)]
    top_growth = max(growth) if growth else float("nan")
    goals.append(f"- No growth of memory over the run (resident and private bytes, "
                 f"≤ {GROWTH_TOLERANCE_KB} kB counts as none): largest growth "
                 f"{top_growth:.0f} kB: "
                 f"{verdict('Memory growth', top_growth, top_growth <= GROWTH_TOLERANCE_KB)}.")
    handles = [v for m in ("gdi_before", "gdi_after", "user_before", "user_after")
               for v in values(zimro, m)]
    if handles and not any(handles):
        goals.append("- GDI/USER objects: GetGuiResources returns 0 for every process under "
                     "this Wine, so handle growth cannot be seen this way; the memory "
                     "figures stand in for it.")
    else:
        handle_growth = [a - b for m0, m1 in (("gdi_before", "gdi_after"),
                                              ("user_before", "user_after"))
                         for b, a in zip(values(zimro, m0), values(zimro, m1))]
        top = max(handle_growth) if handle_growth else float("nan")
        goals.append(f"- No growth of GDI/USER objects: largest growth {top:.0f}: "
                     f"{verdict('GDI/USER growth', top, top <= 0)}.")
    kernel_growth = [a - b for b, a in zip(values(zimro, "handles_before"),
                                           values(zimro, "handles_after"))]
    top = max(kernel_growth) if kernel_growth else float("nan")
    goals.append(f"- No growth of kernel handles: largest growth {top:.0f}: "
                 f"{verdict('Kernel handles', top, top <= 0)}.")

    headline_text = (f"Zimro's CPU time per moving step was {headline:.3f} times the reference's"
                     if finite(headline) else
                     "Zimro's CPU time per moving step could not be compared with the reference's")
    lines = [
        f"# What Zimro costs under Wine, against two reference programs",
        "",
        f"This run measured the screen saver Zimro.scr (\"/s\", full screen) side by side with "
        f"two small reference programs of our own that move the same picture the cheapest way "
        f"there is: {same} at the saver's timer interval, and {floor} as the floor.",
        f"{headline_text} at the same interval (median of the per-round ratios), and "
        f"{verdicts.count('met')} of the {len(verdicts)} goals below were met"
        f"{'' if not unmeasured else f' and {len(unmeasured)} could not be measured'}.",
        f"It ran on {args.note}; {args.load}.",
        "",
        f"The reference programs are bench/reference_saver.exe, a black full-screen window that "
        f"copies the picture with one blit per timer tick and does nothing else: "
        f"\"{same}\" asks for the saver's 1 ms timer, \"{floor}\" for 16 ms. Each round runs "
        f"the three programs one after another in a rotating order, then starts each of them "
        f"again a few times in turns: a round's start-up figure is the median of its starts.",
        "",
        "min / median / max over the rounds (start-up: over every start; one value: measured "
        "once)",
        "",
        "| figure | " + " | ".join(programs) + " |",
        "|---|" + "---|" * len(programs)]
    for metric, label, digits, _ in ROWS:
        if not any(values(p, metric) for p in programs):
            continue
        lines.append(f"| {label} | " + " | ".join(cell(p, metric, digits) for p in programs)
                     + " |")
    lines += ["", f"Ratios Zimro / {same} in each round:", "",
              "| round | " + " | ".join(name for _, name, _ in RATIO_GOALS) + " |",
              "|---|" + "---|" * len(RATIO_GOALS)]
    for r in rounds:
        cells = []
        for metric, _, _ in RATIO_GOALS:
            z = in_round(r, zimro, metric)
            ref = in_round(r, same, metric)
            cells.append(f"{z / ref:.3f}" if finite(z) and finite(ref) and ref > 0 else "–")
        lines.append(f"| {r} | " + " | ".join(cells) + " |")
    lines += ["", "What the rows are:", ""]
    for metric, label, _, meaning in ROWS:
        if any(values(p, metric) for p in programs):
            lines.append(f"- {label.strip()}: {meaning}.")
    lines += ["", "## Goals", ""] + goals + [""]
    if unmeasured:
        lines.append("Not measured: " + ", ".join(unmeasured) + ".")
        lines.append("")
    text = "\n".join(lines)
    print(text)
    with open(args.output, "w") as f:
        f.write(text + "\n")
    return 1 if unmeasured else 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)

    p = sub.add_parser("cpu")
    p.add_argument("--seconds", type=float, required=True)
    p.add_argument("--main", required=True, help="label:pid,...")
    p.add_argument("--others", default="", help="pid,...")
    p.set_defaults(run=cpu)

    def pair(text):
        a, b = text.split(",")
        return float(a), float(b)

    p = sub.add_parser("track")
    p.add_argument("--seconds", type=float, default=3)
    p.add_argument("--interval", type=float, default=0.15)
    p.add_argument("--box-twips", type=pair, required=True, help="outer width,height")
    p.add_argument("--start-twips", type=pair, default=(360.0, 1080.0))
    p.add_argument("--step", type=float, default=40)
    p.add_argument("--twips-per-pixel", type=float, default=15)
    p.add_argument("--dump")
    p.set_defaults(run=track)

    p = sub.add_parser("blits")
    p.add_argument("log")
    p.set_defaults(run=blits)

    p = sub.add_parser("exit-latency")
    p.add_argument("--pid", type=int, required=True)
    p.add_argument("--timeout", type=float, default=10)
    p.set_defaults(run=exit_latency)

    p = sub.add_parser("summarize")
    p.add_argument("results")
    p.add_argument("output")
    p.add_argument("--zimro", required=True)
    p.add_argument("--reference", required=True)
    p.add_argument("--floor", required=True)
    p.add_argument("--note", default="")
    p.add_argument("--load", default="the machine's load was not recorded")
    p.set_defaults(run=summarize)

    p = sub.add_parser("picture-colours")
    p.add_argument("bitmap")
    p.add_argument("--count", type=int, default=3)
    p.add_argument("--share", type=float, default=0.9)
    p.set_defaults(run=picture_colours)

    args = parser.parse_args()
    sys.exit(args.run(args))


if __name__ == "__main__":
    main()
