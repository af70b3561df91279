#!/usr/bin/env python3
"""Measures the game against its speed and memory goals and prints them as one table.

Run by scripts/bench on the optimised build: start to first frame (headless, and in a window
under a virtual display) beside bare SDL2 programs, peak memory and per-frame figures of a
whole headless bot playthrough (from --frame-stats), and the paired micro-benchmarks (tweens
against tweeny, tree destruction, the scratch recount).
"""
import argparse
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_SECONDS = 1.0 / 90  # the headless clock's step
STAGES_IN_PLAYTHROUGH = 12  # the first area, every stage once


def run_timed(cmd, env=None, cwd=None):
    """Wall seconds and peak resident MiB of one run of cmd (it must exit 0)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"bench: {' '.join(cmd)} failed ({proc.returncode}):\n{err}")
    return seconds, usage.ru_maxrss / 1024.0


def median_of(runs, fn):
    return statistics.median(fn() for _ in range(runs))


def run_to_first_frame(cmd, env):
    """Seconds from spawn to the first frame shown and to exit, of one run of cmd.

    The program names its first frame by writing a byte to the descriptor given in
    TIDYVALE_FIRST_FRAME_FD once that frame is presented (the game and the bare programs alike).
    """
    read_end, write_end = os.pipe()
    env = dict(env, TIDYVALE_FIRST_FRAME_FD=str(write_end))
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    os.close(write_end)
    said = os.read(read_end, 1)  # empty when the program ended without saying it
    first = time.perf_counter() - start
    os.close(read_end)
    err = proc.stderr.read().decode(errors="replace")
    status = proc.wait()
    ended = time.perf_counter() - start
    proc.stderr.close()
    if status != 0 or not said:
        sys.exit(f"bench: {' '.join(cmd)} " +
                 (f"failed ({status})" if status else "never said its first frame was shown") +
                 f":\n{err}")
    return first, ended


def start_pair(game, bare, game_args, runs, env, work):
    """Median (first frame, exit) seconds of the game and of the bare program, runs
    interleaved side by side."""
    game_times, bare_times = [], []
    for i in range(runs):
        data = os.path.join(work, f"start-{len(game_args)}-{i}")
        game_times.append(run_to_first_frame([game, *game_args, "--data-dir", data], env))
        bare_times.append(run_to_first_frame([bare], env))
    medians = lambda times: tuple(statistics.median(t[k] for t in times) for k in (0, 1))
    return medians(game_times), medians(bare_times)


def start_figures(game, bare):
    """The start row's text: first frame (what the goal counts) and exit, game beside bare."""
    return (f"first frame {game[0] * 1000:.0f} ms vs bare SDL2 {bare[0] * 1000:.0f} ms "
            f"({game[0] / bare[0]:.2f}x); exit {game[1] * 1000:.0f} vs {bare[1] * 1000:.0f} ms")


def start_display(work):
    """A virtual display for the windowed start; (env, process) or (None, None)."""
    if not shutil.which("Xvfb"):
        return None, None
    for number in range(90, 110):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                env = dict(os.environ, DISPLAY=f":{number}")
                env.pop("SDL_VIDEODRIVER", None)
                return env, proc
            time.sleep(0.1)
        proc.kill()
    return None, None


def playthrough(game, work, runs):
    """Peak memory, wall seconds and frame statistics of whole headless bot playthroughs."""
    results = []
    for i in range(runs):
        stats = os.path.join(work, f"frames-{i}.csv")
        seconds, peak = run_timed([game, "--headless", "--autoplay", "--stop-after-stages",
                                   str(STAGES_IN_PLAYTHROUGH), "--data-dir",
                                   os.path.join(work, f"play-{i}"), "--frame-stats", stats])
        with open(stats, newline="") as f:
            rows = list(csv.DictReader(f))
        results.append((seconds, peak, rows))
    return results


def stage_start_frames(rows, before=45, after=45):
    """Frame times (µs) around each stage start: the load, the build and the first frames."""
    picked = set()
    for i in range(1, len(rows)):
        name = rows[i]["stage"]
        if name != rows[i - 1]["stage"] and not name.startswith("scenes/"):
            picked.update(range(max(0, i - before), min(len(rows), i + after)))
    return [int(rows[i]["frame_us"]) for i in sorted(picked)]


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def google_benchmark(binary, pattern, reps=1):
    out = subprocess.run([binary, f"--benchmark_filter={pattern}", "--benchmark_format=json",
                          f"--benchmark_repetitions={reps}"], check=True, capture_output=True,
                         text=True).stdout
    return [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=5, help="runs of each start")
    parser.add_argument("--playthroughs", type=int, default=3)
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "tidyvale")
    bench = os.path.join(args.build, "bench")
    work = tempfile.mkdtemp(prefix="tidyvale-bench-")
    rows = []  # (what, measured, goal, met)

    def row(what, measured, goal, met):
        rows.append((what, measured, goal, "yes" if met else "NO"))

    headless_env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    headless_env.pop("DISPLAY", None)
    game_s, bare_s = start_pair(game, os.path.join(bench, "bare_first_frame_offscreen"),
                                ["--headless", "--frames", "1", "--draw-every-frame"],
                                args.runs, headless_env, work)
    row("start to first drawn frame, headless", start_figures(game_s, bare_s), "within 2x",
        game_s[0] <= 2 * bare_s[0])

    env, display = start_display(work)
    if env:
        try:
            game_s, bare_s = start_pair(game, os.path.join(bench, "bare_first_frame_window"),
                                        ["--frames", "1"], args.runs, env, work)
        finally:
            display.terminate()
            display.wait()
        row("start to first frame, window (virtual display)", start_figures(game_s, bare_s),
            "within 1.5x", game_s[0] <= 1.5 * bare_s[0])
    else:
        row("start to first frame, window", "no Xvfb: not measured", "within 1.5x", False)

    plays = playthrough(game, work, args.playthroughs)
    peak = max(p[1] for p in plays)
    row("peak memory, headless playthrough", f"{peak:.0f} MiB", "< 90 MiB", peak < 90)
    slowest = statistics.median(max(stage_start_frames(p[2])) for p in plays) / 1000
    row("slowest frame at a stage start", f"{slowest:.1f} ms", "<= 11.1 ms", slowest <= 11.1)
    ticks = [int(r["tick_us"]) for r in plays[0][2]]
    med = statistics.median(statistics.median(int(r["tick_us"]) for r in p[2]) for p in plays)
    p99 = statistics.median(percentile([int(r["tick_us"]) for r in p[2]], 0.99) for p in plays)
    row("game logic per frame", f"median {med:.0f} µs, p99 {p99:.0f} µs",
        "median < 20 µs, p99 < 200 µs", med < 20 and p99 < 200)
    speed = statistics.median(len(p[2]) * FRAME_SECONDS / p[0] for p in plays)
    row("headless bot playthrough", f"{speed:.0f}x real time ({len(ticks)} frames)", "> 200x",
        speed > 200)

    paired = {b["name"]: b for b in google_benchmark(
        os.path.join(bench, "bench_tween"), "^(BM_UpdateFloatTweens|BM_TweenyFloatTweens)/64000$")}
    ours = paired["BM_UpdateFloatTweens/64000"]["per_tween"] * 1e9
    theirs = paired["BM_TweenyFloatTweens/64000"]["per_tween"] * 1e9
    kept = paired["BM_UpdateFloatTweens/64000"]["allocs_per_frame"]
    row("64k float tweens, against tweeny", f"{ours:.1f} ns vs {theirs:.1f} ns "
        f"({theirs / ours:.1f}x), {kept:g} allocations a frame", "> 4x ahead, 0 allocations",
        theirs / ours > 4 and kept == 0)

    for shape in ("Chain", "Wide"):
        runs = google_benchmark(os.path.join(bench, "bench_world"), f"BM_Destroy{shape}/")
        per = {int(b["name"].split("/")[1]): b["real_time"] * 1e6 / int(b["name"].split("/")[1])
               for b in runs}  # ms per run -> ns per object
        small, large = min(per), max(per)
        growth = per[large] / per[small]
        row(f"destroying a tree ({shape.lower()})", f"{per[small]:.0f} ns/object at {small}, "
            f"{per[large]:.0f} at {large} ({growth:.1f}x)",
            "linear: per object within 4x from 1k to 64k objects (quadratic: 64x)", growth < 4)

    recount = google_benchmark(os.path.join(bench, "bench_scratch"), "BM_RecountAgainstTightLoop")[0]
    row("scratch recount at 1024²", f"{recount['recount_us']:.0f} µs vs tight loop "
        f"{recount['tight_us']:.0f} µs ({recount['recount_over_tight']:.2f}x)",
        "near the tight loop (within 1.5x)", recount["recount_over_tight"] < 1.5)
    worst = None
    for b in google_benchmark(os.path.join(bench, "bench_scratch"), "BM_RecountsPerStamp/1024/"):
        if worst is None or b["recount_over_stamp"] < worst["recount_over_stamp"]:
            worst = b
    brush = worst["name"].split("/")[3]
    row("stamp + query against the recount", f"1/{worst['recount_over_stamp']:.0f} "
        f"(worst: {brush}-texel brush)", "< 1/50 up to 64 texels",
        worst["recount_over_stamp"] > 50)

    shutil.rmtree(work, ignore_errors=True)
    width = [max(len(r[i]) for r in rows + [("what", "measured", "goal", "met")]) for i in range(4)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, width)) + " |"
    print(line(("what", "measured", "goal", "met")))
    print("|" + "|".join("-" * (w + 2) for w in width) + "|")
    for r in rows:
        print(line(r))
    return 0 if all(r[3] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
