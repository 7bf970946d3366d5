"""HTTP(S) plumbing shared by the account service and the web site: exact
capture of what arrived, the request log, test faults and the control hook."""

import base64
import copy
import http.server
import json
import select
import socket
import ssl
import threading
import time
import traceback
import urllib.parse

from .common import JsonLog


class Request:
    def __init__(self, method, target, version, header_lines, headers, body, peer, scheme):
        self.method = method
        self.target = target
        split = urllib.parse.urlsplit(target)
        self.path = split.path
        self.query = split.query
        self.params = urllib.parse.parse_qs(split.query, keep_blank_values=True)
        self.version = version
        self.header_lines = header_lines
        self.headers = headers
        self.body = body
        self.peer = peer
        self.scheme = scheme

    def header(self, name):
        name = name.lower()
        for key, value in self.headers:
            if key.lower() == name:
                return value
        return None

    def param(self, name):
        values = self.params.get(name)
        return values[0] if values else None


class Reply:
    def __init__(self, status=200, body=b"", content_type="application/json;charset=UTF-8",
                 headers=None):
        self.status = status
        self.body = body
        self.content_type = content_type
        self.headers = headers or []
        self.json = None
        # or "close" (no reply), "cut" (half a body), "trickle" (the body in
        # pieces of `piece` bytes, `gap` seconds apart), "stream" (no length
        # announced, the end of the body is the end of the connection; with
        # `endless`, filler follows it until the client hangs up)
        self.action = "send"
        self.endless = False
        self.gap = 1.0
        self.piece = 1

    @classmethod
    def of_json(cls, obj, status=200):
        reply = cls(status, json_bytes(obj))
        reply.json = obj
        return reply


def json_bytes(obj):
    # Chinese goes out as raw UTF-8, as the real service answers.
    return json.dumps(obj, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


HTML_500 = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>500 Internal Server Error"
            "</title></head><body><h1>Internal Server Error</h1><p>The server encountered an "
            "internal error.</p></body></html>").encode("utf-8")


def fault_reply(fault):
    """The reply of a fault that replaces the service's own answer."""
    mode = fault["mode"]
    if mode == "failure_text":
        return Reply.of_json({"result": "failed", "text": fault.get("text", "服务器繁忙，请稍候再试")},
                             status=fault.get("status", 200))
    if mode == "not_json":
        return Reply(fault.get("status", 200), fault.get("body", "this is <not> JSON {").encode("utf-8"),
                     "text/plain;charset=UTF-8")
    if mode == "empty":
        return Reply(fault.get("status", 200), b"", "application/json;charset=UTF-8")
    if mode == "http500":
        return Reply(500, HTML_500, "text/html;charset=UTF-8")
    if mode in ("body", "status"):
        body = fault.get("body", "")
        data = base64.b64decode(fault["body_b64"]) if "body_b64" in fault else body.encode("utf-8")
        return Reply(fault.get("status", 200), data,
                     fault.get("content_type", "text/plain;charset=UTF-8"))
    if mode == "close":
        reply = Reply(200, b"")
        reply.action = "close"
        return reply
    if mode == "cut":
        reply = Reply(200, json_bytes({"result": "failed", "text": "这个回答将被截断" * 8}))
        reply.action = "cut"
        return reply
    return None


# -- reply mutations for missing fields and wrong types ------------------

def _parse_path(path):
    steps = []
    for part in path.split("."):
        if part.endswith("]") and "[" in part:
            name, index = part[:-1].split("[", 1)
            steps.append((name, None if index == "" else int(index)))
        else:
            steps.append((part, False))
    return steps


def _targets(obj, steps):
    """(container, key) pairs that a dotted path names inside obj."""
    if not steps:
        return []
    (name, index), rest = steps[0], steps[1:]
    if not isinstance(obj, dict) or name not in obj:
        return []
    if index is False:
        return [(obj, name)] if not rest else _targets(obj[name], rest)
    seq = obj[name]
    if not isinstance(seq, list):
        return []
    picked = seq if index is None else seq[index:index + 1]
    if not rest:
        return [(seq, i) for i in (range(len(seq)) if index is None else
                                   ([index] if index < len(seq) else []))]
    out = []
    for item in picked:
        out.extend(_targets(item, rest))
    return out


def flip_type(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return str(value)
    if isinstance(value, str):
        return int(value) if value.isdigit() and len(value) < 18 else len(value)
    if isinstance(value, list):
        return {str(i): v for i, v in enumerate(value)}
    if isinstance(value, dict):
        return list(value.values())
    return 0


def flip_leaves(value):
    if isinstance(value, dict):
        return {k: flip_leaves(v) for k, v in value.items()}
    if isinstance(value, list):
        return [flip_leaves(v) for v in value]
    return flip_type(value)


def remove_fields(obj, paths):
    obj = copy.deepcopy(obj)
    for path in paths:
        # Delete from the back so list positions stay valid.
        for container, key in reversed(_targets(obj, _parse_path(path))):
            del container[key]
    return obj


def flip_fields(obj, paths):
    obj = copy.deepcopy(obj)
    for path in paths:
        for container, key in _targets(obj, _parse_path(path)):
            container[key] = flip_type(container[key])
    return obj


# -- the server ------------------------------------------------------------

class _TeeReader:
    """Keeps the raw lines of a request head, which the parser would normalise."""

    def __init__(self, raw):
        self._raw = raw
        self.recording = True
        self.lines = []

    def readline(self, *args):
        line = self._raw.readline(*args)
        if self.recording:
            self.lines.append(line)
        return line

    def take(self):
        lines, self.lines, self.recording = self.lines, [], False
        return lines

    def restart(self):
        self.lines, self.recording = [], True

    def __getattr__(self, name):
        return getattr(self._raw, name)


def b64(data):
    return base64.b64encode(data).decode("ascii")


class HttpParty:
    """Base of an HTTP stand-in; subclasses implement answer(request)."""

    name = "http"

    def __init__(self, log, faults, control=None):
        self.log = log if log is not None else JsonLog(None)
        self.faults = faults
        self.control = control
        self.servers = []
        # Ends replies still trickling when the party stops.
        self.stopping = threading.Event()
        # Requests of each path between arrival and their reply's end, so a
        # test can see whether a client ever asked twice at once.
        self._busy_lock = threading.Lock()
        self._busy = {}

    def arrive(self, path):
        """Counts the request in; answers how many of its path were in progress."""
        with self._busy_lock:
            before = self._busy.get(path, 0)
            self._busy[path] = before + 1
            return before

    def leave(self, path):
        with self._busy_lock:
            left = self._busy.get(path, 0) - 1
            if left > 0:
                self._busy[path] = left
            else:
                self._busy.pop(path, None)

    # subclass hooks
    def answer(self, req):
        raise NotImplementedError

    def accounts_of(self, req):
        return set()

    def operation_of(self, req):
        return None

    def mutate(self, fault, reply, req):
        return reply

    def describe_request(self, req):
        return {}

    # server life
    def listen(self, port, tls_context=None, host="127.0.0.1"):
        party = self
        scheme = "https" if tls_context else "http"

        class Handler(_Handler):
            pass
        Handler.party = party
        Handler.scheme = scheme

        server = _Server((host, port), Handler)
        if tls_context is not None:
            # The handshake runs in the connection's own thread, not in accept().
            server.socket = tls_context.wrap_socket(server.socket, server_side=True,
                                                    do_handshake_on_connect=False)
        server.party = party
        server.scheme = scheme
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                                  name="%s-%s" % (self.name, scheme), daemon=True)
        thread.start()
        self.servers.append((server, thread))
        return server.server_address[1]

    def stop(self):
        self.stopping.set()
        for server, thread in self.servers:
            server.shutdown()
            server.server_close()
            thread.join(5)
        self.servers = []


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # TLS refusals (an untrusted CA, a wrong host name) land here; tests read them.
        err = traceback.format_exc(limit=1).strip().splitlines()[-1]
        self.party.log.write({"kind": "connection_error", "party": self.party.name,
                              "scheme": self.scheme, "peer": "%s:%d" % client_address[:2],
                              "error": err})


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 60
    party = None
    scheme = "http"

    def setup(self):
        super().setup()
        self.rfile = _TeeReader(self.rfile)

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self._dispatch()

    do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = do_GET

    def _read_body(self):
        if (self.headers.get("Transfer-Encoding") or "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _dispatch(self):
        raw = self.rfile.take()
        try:
            body = self._read_body()
        finally:
            self.rfile.restart()
        head = [l.decode("latin-1").rstrip("\r\n") for l in raw]
        header_lines = [l for l in head[1:] if l != ""]
        req = Request(self.command, self.path, self.request_version, header_lines,
                      [[k, v] for k, v in self.headers.items()], body,
                      "%s:%d" % self.client_address[:2], self.scheme)
        party = self.party
        if req.path == "/__control" or req.path.startswith("/__control/"):
            self._control(req)
            return
        in_progress = party.arrive(req.path)
        try:
            self._answer(req, header_lines, in_progress)
        finally:
            party.leave(req.path)

    def _answer(self, req, header_lines, in_progress):
        party = self.party
        released = party.faults.release_event() if party.faults else None
        fault = party.faults.take(party.name, req.path, party.accounts_of(req),
                                  operation=party.operation_of(req)) \
            if party.faults else None
        if fault and fault.get("on_the_way") and fault.get("delay"):
            if not self._hold_on_the_way(req, fault["delay"], released):
                return
            fault = dict(fault, delay=0)
        reply, info = None, {}
        try:
            if fault and not fault.get("process"):
                reply = fault_reply(fault)
            if reply is None:
                reply, info = party.answer(req)
                if fault:
                    replaced = fault_reply(fault)
                    reply = replaced if replaced is not None else party.mutate(fault, reply, req)
        except Exception:
            info = {"error": traceback.format_exc()}
            reply = Reply.of_json({"result": "failed", "text": "stand-in error"}, 500)
        record = {
            "kind": "request", "party": party.name, "scheme": req.scheme, "peer": req.peer,
            "method": req.method, "target": req.target, "path": req.path, "query": req.query,
            "http_version": req.version, "header_lines": header_lines, "headers": req.headers,
            "body_b64": b64(req.body), "body_size": len(req.body),
            "path_in_progress": in_progress,
        }
        record.update(party.describe_request(req))
        record.update(info)
        if fault and fault["mode"] == "trickle":
            reply.action = "trickle"
            reply.gap = fault["gap"]
            reply.piece = fault["piece"]
        if fault and fault["mode"] == "stream":
            reply.action = "stream"
            reply.endless = fault["endless"]
            if "body_b64" in fault:
                reply.status = 200
                reply.body = base64.b64decode(fault["body_b64"])
        record["fault"] = fault
        record["reply"] = {"status": reply.status, "action": reply.action,
                           "content_type": reply.content_type, "body_b64": b64(reply.body)}
        try:
            record["reply"]["text"] = reply.body.decode("utf-8")
        except UnicodeDecodeError:
            record["reply"]["text"] = None
        # The line is on disk before the client sees the reply.
        party.log.write(record)
        if fault and fault.get("delay"):
            party.faults.wait_delay(fault["delay"], released)
        self._send(reply, head_only=req.method == "HEAD")

    def _hold_on_the_way(self, req, seconds, released):
        """Holds a request before the service takes it, as a slow way there
        would. False when the client hung up meanwhile: the request is
        dropped and never reaches the service."""
        party = self.party
        record = {"kind": "held", "party": party.name, "path": req.path}
        record.update(party.describe_request(req))
        party.log.write(record)
        end = time.monotonic() + seconds
        while not released.is_set() and time.monotonic() < end:
            if self._client_gone(0.05):
                record["kind"] = "dropped"
                party.log.write(record)
                self.close_connection = True
                return False
        return True

    def _send(self, reply, head_only=False):
        if reply.action == "close":
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        self.send_response(reply.status)
        if reply.content_type:
            self.send_header("Content-Type", reply.content_type)
        for key, value in reply.headers:
            self.send_header(key, value)
        if reply.action != "stream":
            self.send_header("Content-Length", str(len(reply.body)))
        if reply.action in ("cut", "stream"):
            self.send_header("Connection", "close")
        self.end_headers()
        if head_only:
            return
        if reply.action == "trickle":
            self._trickle(reply)
            return
        if reply.action == "stream":
            self._stream(reply)
            return
        if reply.action == "cut":
            self.wfile.write(reply.body[:len(reply.body) // 2])
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        self.wfile.write(reply.body)

    def _trickle(self, reply):
        """The body a piece at a time; ends early when the client hangs up
        (seen while waiting, not only at the next write) or the party stops."""
        party = self.party
        sent, reason = 0, "complete"
        try:
            while sent < len(reply.body):
                self.wfile.write(reply.body[sent:sent + reply.piece])
                self.wfile.flush()
                sent = min(sent + reply.piece, len(reply.body))
                if sent >= len(reply.body):
                    break
                if party.stopping.wait(0) or self._client_gone(reply.gap):
                    reason = "stopped" if party.stopping.is_set() else "client closed"
                    break
        except OSError:
            reason = "client closed"
        party.log.write({"kind": "trickle_end", "party": party.name, "path": self.path,
                         "sent": sent, "total": len(reply.body), "reason": reason})
        self.close_connection = True

    def _stream(self, reply):
        """The body as fast as the client takes it, then (endless) filler
        until the client hangs up or the party stops; the close ends it."""
        party = self.party
        sent, reason = 0, "complete"
        filler = b"\0" * 65536
        # A client that stops reading but never hangs up must not hold the
        # thread for ever.
        self.connection.settimeout(60)
        try:
            self.wfile.write(reply.body)
            self.wfile.flush()
            sent = len(reply.body)
            while reply.endless:
                if party.stopping.is_set():
                    reason = "stopped"
                    break
                self.wfile.write(filler)
                self.wfile.flush()
                sent += len(filler)
        except socket.timeout:
            reason = "client stalled"
        except OSError:
            reason = "client closed"
        party.log.write({"kind": "stream_end", "party": party.name, "path": self.path,
                         "sent": sent, "reason": reason})
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _client_gone(self, seconds):
        """Waits up to `seconds`; true as soon as the client closed its side
        or the party stops."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            readable, _, _ = select.select([self.connection], [], [], min(left, 0.2))
            if readable:
                # A TLS socket cannot be peeked at; a client waiting for its
                # body sends nothing but its goodbye.
                if isinstance(self.connection, ssl.SSLSocket):
                    return True
                try:
                    data = self.connection.recv(1, socket.MSG_PEEK)
                except OSError:
                    return True
                if not data:
                    return True
                # The client sent something more: it is still there; wait on.
                time.sleep(min(left, 0.05))
            if self.party.stopping.is_set():
                return True

    def _control(self, req):
        control = self.party.control
        if control is None:
            status, obj = 404, {"error": "no control on this server"}
        else:
            status, obj = control.handle(req.method, req.path[len("/__control"):] or "/",
                                         req.query, req.body)
        self._send(Reply.of_json(obj, status))


def server_tls_context(cert_file, key_file):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(cert_file, key_file)
    return ctx
