#!/usr/bin/env python3
"""vonari.exe beside an empty window program, in one run: first starts taken
in turn under the build tree's Wine session (same prefix, same display), each
timed from the process's start to its window being mapped on the X display,
then the Wine process's private memory on the Linux side read a few seconds
later: Private_Dirty of /proc/PID/smaps_rollup, the pages the process wrote,
and Private_Clean + Private_Dirty, which also counts Wine's own library pages
that no other Wine process maps at that moment (judge by the written figure).

    benchmarks/start_compare.py BUILD_DIR [--runs 7] [--settle 3]
        [--program LABEL=EXE[=TITLE] ...]

Without --program it compares build/benchmarks/empty_window.exe with the
program folder's vonari.exe. Each vonari.exe given runs from its own copy of
the program folder (no config.ini, no local folder: a first start). See
docs/performance.md.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
LOGIN_TITLE = "登录"
EMPTY_TITLE = "Empty window"


class Display:
    """Map notifications of top-level windows, read with Xlib through ctypes."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, name):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(name.encode())
        if not self.display:
            raise SystemExit(f"start_compare: cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.display)
        x.XSelectInput(self.display, self.root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.fd = x.XConnectionNumber(self.display)
        self.pid_atom = x.XInternAtom(self.display, b"_NET_WM_PID", 0)
        self.name_atom = x.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.event = (ctypes.c_long * 24)()

    def _property(self, window, atom):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.display, window, atom, 0, 1024, 0, 0, ctypes.byref(kind),
                                     ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                     ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if fmt.value == 8:
                return ctypes.string_at(data.value, count.value)
            if fmt.value == 32 and count.value > 0:
                return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            return None
        finally:
            self.x.XFree(data)

    def drain(self):
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, self.event)

    def wait_for_map(self, title, deadline):
        """The time a window titled TITLE was mapped, and its process id. A
        window may be titled only after it is shown: each mapped window is
        remembered with its time and its title read until one matches."""
        want = title.encode()
        mapped = {}
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, self.event)
                if self.event[0] & 0xffffffff == self.MAP_NOTIFY:
                    mapped.setdefault(ctypes.c_ulong(self.event[5]).value, time.monotonic())
            for window, seen in mapped.items():
                if self._property(window, self.name_atom) == want:
                    return seen, self._property(window, self.pid_atom)
            left = deadline - time.monotonic()
            if left <= 0:
                return None, None
            select.select([self.fd], [], [], min(left, 0.01))


def wine_environment(build):
    env = dict(os.environ, VONARI_BUILD_DIR=build)
    out = subprocess.run(["bash", "-c", f'. "{SOURCE}/scripts/wine-env.sh" && env -0'], env=env,
                         check=True, capture_output=True).stdout
    env = dict(item.split("=", 1) for item in out.decode().split("\0") if "=" in item)
    if "DISPLAY" not in env:
        raise SystemExit("start_compare: no Wine session; run scripts/wine-session.sh start BUILD_DIR")
    return env


def private_mb(pid):
    """(Private_Dirty, Private_Clean + Private_Dirty) in MB."""
    clean = dirty = 0
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Private_Clean:"):
                clean += int(line.split()[1])
            elif line.startswith("Private_Dirty:"):
                dirty += int(line.split()[1])
    return dirty / 1024.0, (clean + dirty) / 1024.0


def program_folder(dist, root, label, exe):
    """A copy of the program folder with EXE as its vonari.exe."""
    folder = os.path.join(root, label)
    os.makedirs(folder)
    for name in os.listdir(dist):
        if name in ("local", "config.ini", "vonari.exe"):
            continue
        source = os.path.join(dist, name)
        if os.path.isdir(source):
            os.symlink(source, os.path.join(folder, name))
        else:
            shutil.copy(source, folder)
    shutil.copy(exe, os.path.join(folder, "vonari.exe"))
    return os.path.join(folder, "vonari.exe")


class Program:
    def __init__(self, label, exe, title):
        self.label, self.exe, self.title = label, exe, title
        self.size_mb = os.path.getsize(exe) / (1024.0 * 1024.0)
        self.starts, self.written, self.private = [], [], []


def run_once(program, env, display, settle):
    folder = os.path.dirname(program.exe)
    # A first start: no saved login, no accounts' files.
    shutil.rmtree(os.path.join(folder, "local"), ignore_errors=True)
    if os.path.exists(os.path.join(folder, "config.ini")):
        os.remove(os.path.join(folder, "config.ini"))
    display.drain()
    started = time.monotonic()
    process = subprocess.Popen([env["WINELOADER"], program.exe], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        shown, pid = display.wait_for_map(program.title, started + 60)
        if shown is None:
            raise SystemExit(f"start_compare: {program.label} showed no window titled {program.title!r}")
        program.starts.append(shown - started)
        time.sleep(settle)
        written, private = private_mb(pid or process.pid)
        program.written.append(written)
        program.private.append(private)
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        # The Wine process itself, should it not be the one started.
        if pid and pid != process.pid:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        while pid and os.path.exists(f"/proc/{pid}"):
            time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds from the window to the memory reading")
    parser.add_argument("--program", action="append", default=[], metavar="LABEL=EXE[=TITLE]")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    env = wine_environment(build)
    display = Display(env["DISPLAY"])
    load_before = os.getloadavg()[0]
    root = tempfile.mkdtemp(prefix="start-compare-")
    try:
        empty = os.path.join(root, "empty_window.exe")
        shutil.copy(os.path.join(build, "benchmarks", "empty_window.exe"), empty)
        programs = [Program("empty window program", empty, EMPTY_TITLE)]
        given = args.program or [f"vonari.exe={build}/dist/vonari.exe"]
        for n, item in enumerate(given):
            parts = item.split("=")
            label, exe = parts[0], os.path.abspath(parts[1])
            title = parts[2] if len(parts) > 2 else LOGIN_TITLE
            if title == LOGIN_TITLE:
                exe = program_folder(os.path.join(build, "dist"), root, f"program{n}", exe)
            programs.append(Program(label, exe, title))
        for n in range(args.runs):
            # Each run in turn, starting with a different program each time.
            turn = programs[n % len(programs):] + programs[:n % len(programs)]
            for program in turn:
                run_once(program, env, display, args.settle)
    finally:
        shutil.rmtree(root, ignore_errors=True)

    floor = programs[0]
    floor_start = statistics.median(floor.starts)
    floor_written, floor_private = statistics.median(floor.written), statistics.median(floor.private)
    print(f"load average before and after: {load_before:.1f}, {os.getloadavg()[0]:.1f}; "
          f"{args.runs} first starts each, in turn")
    print("| program | start to its window: median | best | ratio to the empty program (median) "
          f"| written memory (Private_Dirty) {args.settle:g} s later: median | least | ratio "
          "| Private_Clean + Private_Dirty: median | ratio | file size |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for p in programs:
        start = statistics.median(p.starts)
        written, private = statistics.median(p.written), statistics.median(p.private)
        print(f"| {p.label} | {start * 1000:.0f} ms | {min(p.starts) * 1000:.0f} ms | {start / floor_start:.2f} "
              f"| {written:.1f} MB | {min(p.written):.1f} MB | {written / floor_written:.1f} "
              f"| {private:.1f} MB | {private / floor_private:.1f} | {p.size_mb:.1f} MB |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
