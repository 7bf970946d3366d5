#!/usr/bin/env python3
"""Starts and stops Vonari's local stand-ins: account web service (HTTPS),
conference service (TCP) and web site (HTTP and HTTPS), plus a control port.

    standins.py start [options]          start in the background, wait until ready
    standins.py stop  [--run-dir DIR]    stop what start started
    standins.py status [--run-dir DIR]
    standins.py run [options] [-- CMD…]  run in the foreground; with CMD, run CMD
                                         and stop the stand-ins when it exits

Port 0 picks a free port; the ready file (JSON) tells which ones were taken."""

import argparse
import json
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from standin_lib.common import DEFAULT_FIXTURE  # noqa: E402
from standin_lib.runner import PARTIES, Standins  # noqa: E402

DEFAULT_RUN_DIR = os.path.join(HERE, ".run")


def add_options(ap):
    ap.add_argument("--run-dir", "--state", dest="run_dir", default=DEFAULT_RUN_DIR,
                    help="state, logs, test CA, ready file, pid file (default services/.run)")
    ap.add_argument("--fixture", default=DEFAULT_FIXTURE, help="fixture JSON")
    ap.add_argument("--tls-dir", help="test CA folder (default RUN_DIR/tls; made when missing)")
    ap.add_argument("--ca-dir", help="copy the CA certificate vonari-test-ca.pem into this "
                    "folder (the program folder's certs folder); keys stay in the CA folder")
    ap.add_argument("--only", help="comma-separated parties: " +
                    ",".join(name for name, _ in PARTIES))
    for name, what in (("account", "account web service, HTTPS (8080)"),
                       ("conference", "conference service, TCP (8001)"),
                       ("web", "web site, HTTP (8090)"),
                       ("web-https", "web site, HTTPS (8443; -1 for none)"),
                       ("control", "control API, HTTP (8099)"),
                       ("sip", "SIP stand-in, UDP (5060)")):
        ap.add_argument("--%s-port" % name, type=int, help=what)
    ap.add_argument("--skins-dir", help="online skins: one subfolder per skin "
                    "(default the placeholder skins in services/fixture/skins; '' for none)")
    ap.add_argument("--faults", help="JSON file with a list of faults set at start")
    ap.add_argument("--sysmsg-mode", choices=("once", "always"), default="once",
                    help="deliver each system message once per account, or at every poll")
    ap.add_argument("--keep-state", action="store_true",
                    help="keep the state database and logs of the previous run")
    ap.add_argument("--ready-file", help="where to write the ready JSON (default RUN_DIR/ready.json)")


def options_of(args):
    faults = None
    if args.faults:
        with open(args.faults, encoding="utf-8") as f:
            faults = json.load(f)
            if isinstance(faults, dict):
                faults = [faults]
    return {
        "run_dir": args.run_dir, "fixture": args.fixture, "tls_dir": args.tls_dir,
        "ca_dir": args.ca_dir,
        "only": [p.strip() for p in args.only.split(",") if p.strip()] if args.only else None,
        "account_port": args.account_port, "conference_port": args.conference_port,
        "web_port": args.web_port, "web_https_port": args.web_https_port,
        "control_port": args.control_port, "sip_port": args.sip_port,
        "skins_dir": args.skins_dir, "faults": faults,
        "sysmsg_mode": args.sysmsg_mode, "keep_state": args.keep_state,
        "ready_file": args.ready_file or os.path.join(args.run_dir, "ready.json"),
    }


def summary(info):
    lines = ["stand-ins ready (pid %d), run folder %s" % (info["pid"], info["run_dir"])]
    p = info["parties"]
    if "account" in p:
        lines.append("  account     %s   log %s" % (p["account"]["url"], p["account"]["log"]))
    if "conference" in p:
        lines.append("  conference  tcp://127.0.0.1:%d   log %s" % (p["conference"]["port"],
                                                                    p["conference"]["log"]))
    if "web" in p:
        lines.append("  web site    %s %s  log %s" % (p["web"]["base"],
                                                      p["web"].get("https_base", ""),
                                                      p["web"]["log"]))
    for name in p:
        if name not in ("account", "conference", "web"):
            lines.append("  %-11s %s" % (name, json.dumps(p[name], ensure_ascii=False)))
    lines.append("  control     %s" % info["control"]["url"])
    lines.append("  CA file     %s" % info["tls"]["ca_cert"])
    return "\n".join(lines)


def cmd_run(args, command):
    stop = threading.Event()
    standins = Standins(**options_of(args))
    try:
        info = standins.start()
    except OSError as e:
        print("standins: cannot start: %s" % e, file=sys.stderr)
        return 1
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    print(summary(info), flush=True)
    code = 0
    try:
        if command:
            env = dict(os.environ, VONARI_STANDINS_READY=standins.options["ready_file"])
            child = subprocess.Popen(command, env=env)
            while child.poll() is None and not stop.is_set():
                time.sleep(0.2)
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
            code = child.returncode
        else:
            while not stop.is_set():
                stop.wait(0.5)
    finally:
        standins.stop()
    return code


def _pid_file(run_dir):
    return os.path.join(run_dir, "standins.pid")


def _our_process(pid):
    """True when pid is a stand-ins process (not a reused pid of something else)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"standins.py" in f.read()
    except OSError:
        return False


def _running_pid(run_dir):
    try:
        with open(_pid_file(run_dir)) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return None
    return pid if _our_process(pid) else None


def cmd_start(args, rest):
    run_dir = os.path.abspath(args.run_dir)
    os.makedirs(run_dir, exist_ok=True)
    pid = _running_pid(run_dir)
    if pid:
        print("standins: already running (pid %d); use stop first" % pid, file=sys.stderr)
        return 1
    opts = options_of(args)
    ready = opts["ready_file"]
    if os.path.exists(ready):
        os.remove(ready)
    argv = [sys.executable, os.path.abspath(__file__), "run"] + rest
    argv += ["--run-dir", run_dir]
    out_path = os.path.join(run_dir, "standins.out")
    with open(out_path, "w") as out:
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, start_new_session=True)
    with open(_pid_file(run_dir), "w") as f:
        f.write("%d\n" % child.pid)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if child.poll() is not None:
            with open(out_path) as f:
                sys.stderr.write(f.read())
            print("standins: failed to start (exit %d)" % child.returncode, file=sys.stderr)
            os.remove(_pid_file(run_dir))
            return 1
        try:
            with open(ready, encoding="utf-8") as f:
                info = json.load(f)
            if info.get("pid") == child.pid:
                print(summary(info))
                return 0
        except (OSError, ValueError):
            pass
        time.sleep(0.1)
    print("standins: not ready after 60 s, see %s" % out_path, file=sys.stderr)
    return 1


def cmd_stop(args):
    run_dir = os.path.abspath(args.run_dir)
    pid = _running_pid(run_dir)
    if pid is None:
        print("standins: not running")
        if os.path.exists(_pid_file(run_dir)):
            os.remove(_pid_file(run_dir))
        return 0
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and _our_process(pid):
        try:
            # Reap it when it is our own child (a start in this process); ignore otherwise.
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass
        time.sleep(0.1)
    if _our_process(pid):
        os.kill(pid, signal.SIGKILL)
    os.remove(_pid_file(run_dir))
    print("standins: stopped (pid %d)" % pid)
    return 0


def cmd_status(args):
    run_dir = os.path.abspath(args.run_dir)
    pid = _running_pid(run_dir)
    if pid is None:
        print("standins: not running")
        return 3
    try:
        with open(os.path.join(run_dir, "ready.json"), encoding="utf-8") as f:
            print(summary(json.load(f)))
    except (OSError, ValueError):
        print("standins: running (pid %d), not ready yet" % pid)
    return 0


def main(argv=None):
    argv = list(sys.argv[1:] if argv is None else argv)
    command = []
    if "--" in argv:
        i = argv.index("--")
        argv, command = argv[:i], argv[i + 1:]
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="action", required=True)
    for name in ("start", "run"):
        add_options(sub.add_parser(name))
    for name in ("stop", "status"):
        sub.add_parser(name).add_argument("--run-dir", "--state", dest="run_dir",
                                          default=DEFAULT_RUN_DIR)
    args = ap.parse_args(argv)
    if args.action == "run":
        return cmd_run(args, command)
    if args.action == "start":
        return cmd_start(args, argv[1:])
    if args.action == "stop":
        return cmd_stop(args)
    return cmd_status(args)


if __name__ == "__main__":
    sys.exit(main())
