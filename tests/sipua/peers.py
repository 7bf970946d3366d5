#!/usr/bin/env python3
"""The SIP peers of the sipua tests, started on request of the Wine tests.

A Windows test under Wine cannot start Linux programs, so this small server
runs beside it (a CTest fixture) and starts them instead: sipp with one of the
scenarios in scenarios/, or the Python SIP stand-in of services/sip, each on
free ports of 127.0.0.1. The test sends one JSON object per connection and
reads one JSON line back.

  peers.py start DIR   serve on a free port, write DIR/port and DIR/pid
  peers.py stop DIR    stop it and every peer it started

Requests:
  {"op": "sipp", "scenario": "uas_refuse.xml", "keys": {"code": "486"},
   "target": "127.0.0.1:5070", "service": "13800138000", "calls": 1}
      -> {"id": 1, "port": 40001}      sipp runs; with target it calls there.
      A scenario's {{name}} placeholders take the values of "keys" (sipp's own
      -key does not reach response codes or pause lengths).
  {"op": "wait", "id": 1, "timeout": 20}
      -> {"rc": 0, "messages": "..."}  sipp's exit status (null on time-out)
  {"op": "messages", "id": 1}         -> {"messages": "..."}  what sipp traced so far
  {"op": "standin", "fixture": "demo"}  -> {"id": 2, "port": 40002}
  {"op": "control", "id": 2, "method": "POST", "path": "/sip/call", "body": {...}}
      -> the stand-in's control answer
  {"op": "stop", "id": 1}              -> {"stopped": true}
"""
import json
import os
import random
import re
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, "scenarios")
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, SOURCE_DIR)


# Ports for the peers come from below the kernel's ephemeral range: a port
# the system hands out for port 0 may be taken by any other program (the
# user agent under test included) between our check and sipp's own bind.
PEER_PORTS = range(20000, 32000)
_handed_out = set()
_handed_lock = threading.Lock()


def free_port(kind=socket.SOCK_DGRAM):
    with _handed_lock:
        for _ in range(500):
            port = random.choice(PEER_PORTS)
            if port in _handed_out or port + 1 in _handed_out:
                continue
            try:
                with socket.socket(socket.AF_INET, kind) as s:
                    s.bind(("127.0.0.1", port))
            except OSError:
                continue
            _handed_out.add(port)
            return port
    raise RuntimeError("no free port below the ephemeral range")


def free_port_pair():
    """An even UDP port whose successor is free too (RTP and RTCP)."""
    for _ in range(50):
        port = free_port()
        port -= port % 2
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as a, \
                    socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as b:
                a.bind(("127.0.0.1", port))
                b.bind(("127.0.0.1", port + 1))
            return port
        except OSError:
            continue
    raise RuntimeError("no free port pair")


def render(name, keys, out):
    with open(os.path.join(SCENARIOS, os.path.basename(name)), encoding="iso-8859-1") as f:
        text = f.read()

    def value(m):
        if m.group(1) not in keys:
            raise KeyError("scenario %s needs the key %r" % (name, m.group(1)))
        return str(keys[m.group(1)])

    with open(out, "w", encoding="iso-8859-1") as f:
        f.write(re.sub(r"\{\{(\w+)\}\}", value, text))
    return out


class Sipp:
    def __init__(self, work, ident, req):
        self.port = free_port()
        media = free_port_pair()
        self.messages = os.path.join(work, "sipp-%d.msg" % ident)
        self.errors = os.path.join(work, "sipp-%d.err" % ident)
        self.screen = os.path.join(work, "sipp-%d.out" % ident)
        scenario = render(req["scenario"], req.get("keys") or {},
                          os.path.join(work, "sipp-%d.xml" % ident))
        cmd = ["sipp", "-sf", scenario,
               "-i", "127.0.0.1", "-p", str(self.port),
               "-mi", "127.0.0.1", "-mp", str(media), "-rtp_echo",
               "-m", str(req.get("calls", 1)), "-nostdin",
               "-timeout", "%ds" % int(req.get("timeout", 30)), "-timeout_error",
               "-trace_msg", "-message_file", self.messages,
               "-trace_err", "-error_file", self.errors]
        if req.get("target"):
            cmd += [req["target"], "-s", req.get("service", "13800138000")]
            if req.get("rate"):
                cmd += ["-r", str(req["rate"])]
        with open(self.screen, "w") as out:
            self.proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.STDOUT, start_new_session=True)

    def info(self):
        return {"port": self.port}

    def wait(self, timeout):
        try:
            rc = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            rc = None
        return {"rc": rc, "messages": read_text(self.messages),
                "errors": read_text(self.errors)}

    def traced(self):
        return {"messages": read_text(self.messages)}

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)


class Standin:
    def __init__(self, work, ident, req):
        from services.sip.standin import SipStandin
        fixture = req.get("fixture")
        self.standin = SipStandin.from_fixture(
            None if fixture in (None, "demo") else fixture,
            log_path=os.path.join(work, "standin-%d.jsonl" % ident),
            ring_ms=int(req.get("ring_ms", 300)))
        self.port = self.standin.start("127.0.0.1", 0)

    def info(self):
        return {"port": self.port}

    def control(self, req):
        status, body = self.standin.control(req.get("method", "GET"), req["path"],
                                            req.get("body") or {})
        return {"status": status, "body": body}

    def wait(self, timeout):
        return {"rc": 0}

    def stop(self):
        self.standin.stop()


def read_text(path, limit=200000):
    try:
        with open(path, "r", errors="replace") as f:
            return f.read()[-limit:]
    except OSError:
        return ""


class Peers:
    def __init__(self, work):
        self.work = work
        self.lock = threading.Lock()
        self.next_id = 1
        self.items = {}

    def handle(self, req):
        op = req.get("op")
        if op in ("sipp", "standin"):
            with self.lock:
                ident = self.next_id
                self.next_id += 1
            peer = (Sipp if op == "sipp" else Standin)(self.work, ident, req)
            with self.lock:
                self.items[ident] = peer
            out = {"id": ident}
            out.update(peer.info())
            return out
        peer = self.items.get(req.get("id"))
        if peer is None:
            return {"error": "no such peer"}
        if op == "wait":
            return peer.wait(float(req.get("timeout", 20)))
        if op == "control":
            return peer.control(req)
        if op == "messages":
            return peer.traced()
        if op == "stop":
            peer.stop()
            with self.lock:
                self.items.pop(req.get("id"), None)
            return {"stopped": True}
        return {"error": "unknown op %r" % op}

    def stop_all(self):
        for peer in list(self.items.values()):
            try:
                peer.stop()
            except Exception:
                pass


def serve(work):
    peers = Peers(work)

    class Handler(socketserver.StreamRequestHandler):
        def handle(self):
            line = self.rfile.readline()
            try:
                reply = peers.handle(json.loads(line.decode("utf-8")))
            except Exception as e:  # the test reads the reason
                reply = {"error": "%s: %s" % (type(e).__name__, e)}
            self.wfile.write(json.dumps(reply).encode("utf-8") + b"\n")

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)

    def on_term(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, on_term)
    with open(os.path.join(work, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(work, "port.tmp"), os.path.join(work, "port"))
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        peers.stop_all()


def start(work):
    os.makedirs(work, exist_ok=True)
    for name in ("port", "pid"):
        try:
            os.remove(os.path.join(work, name))
        except OSError:
            pass
    pid = os.fork()
    if pid > 0:
        for _ in range(200):
            if os.path.exists(os.path.join(work, "port")):
                return
            time.sleep(0.05)
        sys.exit("peers did not start")
    os.setsid()
    devnull = os.open(os.devnull, os.O_RDWR)
    log = os.open(os.path.join(work, "peers.log"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    os.dup2(devnull, 0)
    os.dup2(log, 1)
    os.dup2(log, 2)
    with open(os.path.join(work, "pid"), "w") as f:
        f.write(str(os.getpid()))
    signal.alarm(3600)  # never outlive a forgotten stop (a whole run may come first)
    serve(work)
    os._exit(0)


def alive(pid):
    # The daemon's parent is gone, so its end may linger as a zombie.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def stop(work):
    try:
        with open(os.path.join(work, "pid")) as f:
            pid = int(f.read())
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            if not alive(pid):
                break
            time.sleep(0.05)
    except (OSError, ValueError):
        pass
    for name in ("port", "pid"):
        try:
            os.remove(os.path.join(work, name))
        except OSError:
            pass


if __name__ == "__main__":
    {"start": start, "stop": stop}[sys.argv[1]](sys.argv[2])
