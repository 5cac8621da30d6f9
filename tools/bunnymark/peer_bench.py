#!/usr/bin/env python3
"""The sprite benchmark, side by side: runs the same workload (workload.h) on
this engine's two drawing drivers, in Lua on the engine's climber-lua
(lua/main.lua), on SDL2's renderer (its opengl and opengles2 drivers),
written by hand for OpenGL ES 2.0, and in LOVE (love/main.lua) when
Debian's love is installed, each in a real 800x600 window of one private
Xvfb (Mesa's software renderer), for each sprite count. The programs take
turns, round after round, in an order that rotates, so that noise on the
machine hits them alike; each figure is the median of the rounds.

It prints, per count and program: the main thread's CPU time per frame, the
whole process's (the renderer's threads too) and the wall time per frame,
each also as a ratio to the hand-written program, and the draw calls per
frame where the program knows them. The first round's pictures of frame 3
are compared with the hand-written program's, pixel for pixel.

Usage: peer_bench.py [--build DIR] [--counts 1000,10000,50000] [--rounds 3]
                     [--seconds 2] [--only NAME,...]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = "es2-by-hand"


def programs(build, font):
    # climber-lua of the same build: its folder's game, with the arguments
    # after the folder.
    lua_player = os.path.normpath(f"{build}/../../lua/climber-lua")
    found = [
        ("engine-gl1", [f"{build}/bunnymark-engine", "--driver", "gl1"]),
        ("engine-gles2", [f"{build}/bunnymark-engine", "--driver", "gles2"]),
        ("engine-lua", [lua_player, f"{HERE}/lua"]),
        ("sdl-opengl", [f"{build}/bunnymark-sdl", "--driver", "opengl"]),
        ("sdl-opengles2", [f"{build}/bunnymark-sdl", "--driver", "opengles2"]),
        (REFERENCE, [f"{build}/bunnymark-es2"]),
    ]
    love = shutil.which("love")
    if love:
        found.append(("love", [love, f"{HERE}/love", "--font", font]))
    else:
        print("(LOVE is not installed: apt-get install love adds it)")
    return found


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("peer_bench: Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def run(command, env, count, seconds, shot):
    args = command + ["--count", str(count), "--seconds", str(seconds)]
    if shot:
        args += ["--shot", shot]
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=300)
    match = re.search(r"^result (.*)$", done.stdout, re.M)
    if done.returncode != 0 or not match:
        print(f"  {' '.join(args)} failed ({done.returncode}): {done.stderr.strip()[-300:]}")
        return None
    return {k: float(v) for k, v in (f.split("=") for f in match.group(1).split())
            if k not in ("program",)}


def compare(reference, other):
    """Pixels that differ in RGB, and the largest difference in a component."""
    with open(reference, "rb") as f:
        a = f.read()
    with open(other, "rb") as f:
        b = f.read()
    if len(a) != len(b):
        return None, None
    differing, largest = 0, 0
    for i in range(0, len(a), 4):
        if a[i:i + 3] != b[i:i + 3]:
            differing += 1
            largest = max(largest, *(abs(a[i + k] - b[i + k]) for k in range(3)))
    return differing, largest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release/tools/bunnymark")
    parser.add_argument("--counts", default="1000,10000,50000")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=2.0)
    parser.add_argument("--only", default="", help="programs to run (the reference always runs)")
    o = parser.parse_args()
    counts = [int(c) for c in o.counts.split(",")]
    build = os.path.abspath(o.build)
    work = tempfile.mkdtemp(prefix="peer-bench-")
    font = f"{work}/font.rgba"
    subprocess.run([f"{build}/bunnymark-es2", "--write-font", font], check=True)
    table = programs(build, font)
    if o.only:
        wanted = set(o.only.split(",")) | {REFERENCE}
        table = [p for p in table if p[0] in wanted]

    with open("/proc/loadavg") as f:
        load_before = f.read().split()[:3]
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    env.pop("WAYLAND_DISPLAY", None)
    results = {}  # (name, count) -> list of result dicts
    try:
        for r in range(o.rounds):
            for count in counts:
                turn = table[r % len(table):] + table[:r % len(table)]
                for name, command in turn:
                    shot = f"{work}/{name}-{count}.rgba" if r == 0 else None
                    result = run(command, env, count, o.seconds, shot)
                    if result:
                        results.setdefault((name, count), []).append(result)
            print(f"round {r + 1} of {o.rounds} done", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    with open("/proc/loadavg") as f:
        load_after = f.read().split()[:3]

    print(f"\nMedians of {o.rounds} rounds, {o.seconds:g} s of frames each; ratios to {REFERENCE}.")
    print(f"Load average (1, 5, 15 min) before {' '.join(load_before)}, "
          f"after {' '.join(load_after)}; {os.cpu_count()} CPUs.\n")
    header = (f"{'sprites':>7}  {'program':<14}{'main ms':>9}{'x':>6}{'process ms':>12}{'x':>6}"
              f"{'frame ms':>10}{'x':>6}{'draws':>7}  picture")
    print(header)
    print("-" * len(header))
    for count in counts:
        reference = results.get((REFERENCE, count))
        medians = {}
        for name, _ in table:
            rows = results.get((name, count))
            if rows:
                medians[name] = {k: statistics.median(row[k] for row in rows) for k in rows[0]}
        base = medians.get(REFERENCE)
        for name, _ in table:
            m = medians.get(name)
            if not m:
                print(f"{count:>7}  {name:<14} (failed)")
                continue

            def ratio(key):
                return f"{m[key] / base[key]:6.2f}" if base and base[key] > 0 else f"{'-':>6}"

            draws = f"{m['draws']:7.1f}" if "draws" in m else f"{'-':>7}"
            picture = ""
            if name != REFERENCE and reference:
                differing, largest = compare(f"{work}/{REFERENCE}-{count}.rgba",
                                             f"{work}/{name}-{count}.rgba")
                picture = ("missing" if differing is None else "identical" if differing == 0 else
                           f"{differing} px differ, by <= {largest}")
            print(f"{count:>7}  {name:<14}{m['main_ms']:9.3f}{ratio('main_ms')}"
                  f"{m['process_ms']:12.3f}{ratio('process_ms')}{m['frame_ms']:10.3f}"
                  f"{ratio('frame_ms')}{draws}  {picture}")
        print()
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
