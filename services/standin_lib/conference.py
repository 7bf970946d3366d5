"""Conference service: 12-byte big-endian header (type, 101, body length) and
an RC4-encrypted body, the keystream restarted for every message."""

import copy
import os
import select
import socket
import socketserver
import struct
import threading
import time

from .common import JsonLog

CONF_START, CONF_START_RESP = 1, 2
CONF_DEL_MEM, CONF_DEL_MEM_RESP = 3, 4
CONF_ADD_MEM, CONF_ADD_MEM_RESP = 5, 6
CONF_STOP, CONF_STOP_RESP = 7, 8
CONF_MEM_STATUS = 9
TYPE_NAMES = {1: "CONF_START", 2: "CONF_START_RESP", 3: "CONF_DEL_MEM", 4: "CONF_DEL_MEM_RESP",
              5: "CONF_ADD_MEM", 6: "CONF_ADD_MEM_RESP", 7: "CONF_STOP", 8: "CONF_STOP_RESP",
              9: "CONF_MEM_STATUS"}
PROTOCOL_WORD = 101
HEADER = struct.Struct(">III")
FIELD = 50
TAIL_AT = 4 + FIELD + FIELD  # 104
# The client builds requests in a 1,024-byte buffer.
MAX_REQUEST_BODY = 1024 - HEADER.size

STATUS_TALKING, STATUS_QUIT, STATUS_RINGING = 1, 2, 3

DEFAULT_SCRIPT = {
    "start_result": 0, "add_result": 0, "del_result": 0, "stop_result": 0,
    "conf_number": None,
    "on_start": [{"after": 0.3, "member": "each", "status": STATUS_RINGING},
                 {"after": 1.5, "member": "each", "status": STATUS_TALKING}],
    "on_add": [{"after": 0.3, "member": "added", "status": STATUS_RINGING},
               {"after": 1.5, "member": "added", "status": STATUS_TALKING}],
    "on_del": [{"after": 0.3, "member": "removed", "status": STATUS_QUIT}],
    "on_stop": [],
}


def rc4(key, data):
    """RC4 from a freshly keyed state: encryption and decryption alike."""
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(len(data))
    x = y = 0
    for n, byte in enumerate(data):
        x = (x + 1) & 0xFF
        y = (y + s[x]) & 0xFF
        s[x], s[y] = s[y], s[x]
        out[n] = byte ^ s[(s[x] + s[y]) & 0xFF]
    return bytes(out)


def zfield(text, size=FIELD):
    data = text.encode("ascii")
    if len(data) >= size:
        raise ValueError("%r does not fit a %d-byte field" % (text, size))
    return data + b"\0" * (size - len(data))


def build_request(msg_type, conf_number, own, password, tail):
    """A client request, plain (tests encrypt it with encode_message)."""
    return (struct.pack(">I", conf_number) + zfield(own) + zfield(password)
            + tail.encode("ascii"))


def encode_message(key, msg_type, body, protocol=PROTOCOL_WORD):
    return HEADER.pack(msg_type, protocol, len(body)) + rc4(key, body)


def reply_body(conf_number, result):
    return struct.pack(">II", conf_number, result)


def status_body(conf_number, text):
    return struct.pack(">I", conf_number) + text.encode("ascii") + b"\0"


def _zfield_value(raw, name, problems):
    end = raw.find(b"\0")
    if end < 0:
        problems.append("%s field has no terminating zero" % name)
        end = len(raw)
    if any(raw[end:]):
        problems.append("%s field is not zero after its text" % name)
    try:
        return raw[:end].decode("ascii")
    except UnicodeDecodeError:
        problems.append("%s field is not ASCII" % name)
        return raw[:end].decode("latin-1")


def decode_request(msg_type, body):
    """The fields of a request body, with what is wrong in it."""
    problems = []
    if len(body) < TAIL_AT:
        return {"problems": ["body of %d bytes is shorter than %d" % (len(body), TAIL_AT)]}
    out = {"conf_number": struct.unpack(">I", body[:4])[0],
           "own_number": _zfield_value(body[4:54], "own number", problems),
           "password": _zfield_value(body[54:104], "password", problems)}
    tail = body[TAIL_AT:]
    if b"\0" in tail:
        problems.append("tail holds a zero byte")
    out["tail"] = tail.decode("latin-1")
    if msg_type == CONF_START:
        members = out["tail"].split(",")
        if len(members) > 1 and members[-1] == "":
            members = members[:-1]
        out["members"] = members
        if not members or members[0] != out["own_number"]:
            problems.append("member list does not start with the own number")
        if out["conf_number"] != 0:
            problems.append("conference number of a start is not 0")
    elif msg_type in (CONF_ADD_MEM, CONF_DEL_MEM):
        if "," in out["tail"] or out["tail"] == "":
            problems.append("tail must be exactly one member number")
    elif msg_type == CONF_STOP and tail:
        problems.append("a stop has no tail")
    for number in out.get("members", [out["tail"]] if msg_type in (3, 5) else []):
        if not number.isdigit():
            problems.append("member %r is not a number" % number)
    out["problems"] = problems
    return out


class Connection:
    def __init__(self, service, sock, peer):
        self.service = service
        self.sock = sock
        self.peer = peer
        self.lock = threading.Lock()
        self.alive = True
        self.closed_by = None

    def close(self):
        self.alive = False
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass



class _ScriptSteps(threading.Thread):
    """Sends planned (after, messages) steps in order, each at its time from
    the start; cancel() ends it like a timer's."""

    def __init__(self, planned, fire):
        super().__init__(daemon=True)
        self.planned = planned
        self.fire = fire
        self.cancelled = threading.Event()

    def run(self):
        start = time.monotonic()
        for after, msgs in self.planned:
            if self.cancelled.wait(max(0.0, start + after - time.monotonic())):
                return
            self.fire(msgs)

    def cancel(self):
        self.cancelled.set()

class ConferenceService:
    name = "conference"

    def __init__(self, fixture, log, faults, control=None, key=None, password=None, store=None):
        self.fixture = fixture
        conf = fixture.get("conference", {})
        self.key = (key or fixture["service"]["conference_key"]).encode("ascii")
        self.password = password or fixture["service"]["fixed_password"]
        self.log = log if log is not None else JsonLog(None)
        self.faults = faults
        self.control = control
        self.store = store
        self.fixture_accounts = {a["number"] for a in fixture.get("accounts", [])}
        self.max_members = int(conf.get("max_members", 8))
        self.first_number = int(conf.get("first_number", 501))
        self.base_script = copy.deepcopy(DEFAULT_SCRIPT)
        self.base_script.update(conf.get("script") or {})
        self.lock = threading.RLock()
        self.connections = set()
        self.conferences = {}
        self.reset()
        self.server = None
        self.thread = None
        # While connections are held: the service's own connections that
        # fill the listening socket's queue, and their addresses.
        self.hold_lock = threading.Lock()
        self.holding = False
        self.fillers = []
        self.filler_peers = set()

    def known(self, number):
        # The shared state also holds accounts registered while running.
        if self.store is not None:
            return self.store.account(number) is not None
        return number in self.fixture_accounts

    # -- control --------------------------------------------------------

    def reset(self):
        if getattr(self, "server", None) is not None:
            self.hold_connections(False)
        with self.lock:
            self.script = copy.deepcopy(self.base_script)
            self.next_number = self.first_number
            for conf in list(self.conferences.values()):
                self._cancel(conf)
            self.conferences = {}

    def set_script(self, changes):
        unknown = set(changes) - set(DEFAULT_SCRIPT)
        if unknown:
            raise ValueError("unknown script keys: %s" % ", ".join(sorted(unknown)))
        for key in ("on_start", "on_add", "on_del", "on_stop"):
            for step in changes.get(key, []) or []:
                if not isinstance(step, dict) or not ("status" in step or "text" in step
                                                      or "type" in step):
                    raise ValueError("a step needs status, text or type")
        with self.lock:
            self.script.update(copy.deepcopy(changes))
            return copy.deepcopy(self.script)

    def state(self):
        with self.lock:
            return {"script": copy.deepcopy(self.script), "next_number": self.next_number,
                    "conferences": [{"conf_number": c["number"], "own_number": c["own"],
                                     "members": list(c["members"]), "peer": c["conn"].peer}
                                    for c in self.conferences.values()]}

    def push(self, msg):
        """Sends a message made by a test to the matching connections."""
        msg_type = int(msg.get("type", CONF_MEM_STATUS))
        conf_number = int(msg.get("conf_number", 0))
        if "body_hex" in msg:
            body = bytes.fromhex(msg["body_hex"])
        elif msg_type == CONF_MEM_STATUS:
            body = status_body(conf_number, msg.get("text", ""))
        else:
            body = reply_body(conf_number, int(msg.get("result", 0)))
        own = msg.get("own_number")
        sent = 0
        with self.lock:
            conns = {c["conn"] for c in self.conferences.values()
                     if own is None or c["own"] == own}
            if own is None:
                conns |= set(self.connections)
        for conn in conns:
            if self.send(conn, msg_type, body, protocol=int(msg.get("protocol", PROTOCOL_WORD)),
                         accounts=None if own is None else {own}):
                sent += 1
        return sent

    def close_connections(self, own=None):
        """Closes connections at once, between two messages and without a
        message of their own: every connection, or those that carry a
        conference of the own number `own`. Answers how many."""
        with self.lock:
            if own is None:
                conns = set(self.connections)
            else:
                conns = {c["conn"] for c in self.conferences.values() if c["own"] == own}
        closed = 0
        for conn in conns:
            with conn.lock:  # a message being sent goes out whole first
                # One closed a moment ago may not have left the list yet.
                if conn.closed_by is not None:
                    continue
                conn.closed_by = "control"
                conn.close()
                closed += 1
        return closed

    def hold_connections(self, hold):
        """Stops or resumes taking connections. Held, the service accepts
        nothing and fills its listening queue with connections of its own,
        so the system drops a client's SYN and the client's connect waits,
        as toward a server that does not answer. Resumed, that connect
        completes at its next SYN. Answers how many fill the queue."""
        with self.hold_lock:
            if hold and not self.holding:
                self.holding = True
                # serve_forever returns; the socket goes on listening.
                self.server.shutdown()
                self.thread.join(5)
                address = self.server.server_address
                for _ in range(1024):
                    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                    s.setblocking(False)
                    s.connect_ex(address)
                    if not select.select([], [s], [], 1.0)[1]:
                        # The queue is full: this SYN was dropped.
                        s.close()
                        break
                    self.fillers.append(s)
                    self.filler_peers.add("%s:%d" % s.getsockname()[:2])
                self.log.write({"kind": "hold", "party": self.name, "held": True,
                                "fillers": len(self.fillers)})
            elif not hold and self.holding:
                self.holding = False
                self._serve()
                # The fillers are taken off the queue and closed unlogged.
                for s in self.fillers:
                    s.close()
                self.fillers = []
                self.log.write({"kind": "hold", "party": self.name, "held": False})
            return len(self.fillers)

    # -- server ---------------------------------------------------------

    def listen(self, port, host="127.0.0.1"):
        service = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                service.serve_connection(self.request, "%s:%d" % self.client_address[:2])

        class Server(socketserver.ThreadingTCPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.server = Server((host, port), Handler)
        self._serve()
        return self.server.server_address[1]

    def _serve(self):
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       kwargs={"poll_interval": 0.1}, name="conference",
                                       daemon=True)
        self.thread.start()

    def stop(self):
        with self.hold_lock:
            for s in self.fillers:
                s.close()
            self.fillers = []
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join(5)
            self.server = None
        with self.lock:
            for conf in self.conferences.values():
                self._cancel(conf)
            for conn in list(self.connections):
                conn.close()

    def _recv_exact(self, sock, n):
        data = b""
        while len(data) < n:
            chunk = sock.recv(n - len(data))
            if not chunk:
                return data
            data += chunk
        return data

    def serve_connection(self, sock, peer):
        if peer in self.filler_peers:
            self.filler_peers.discard(peer)
            sock.close()
            return
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = Connection(self, sock, peer)
        with self.lock:
            self.connections.add(conn)
        self.log.write({"kind": "connect", "party": self.name, "peer": peer})
        reason = "closed by client"
        try:
            while conn.alive:
                head = self._recv_exact(sock, HEADER.size)
                if len(head) < HEADER.size:
                    if head:
                        reason = "connection closed inside a header (%d bytes)" % len(head)
                    break
                msg_type, protocol, length = HEADER.unpack(head)
                if length > MAX_REQUEST_BODY:
                    self.log.write({"kind": "message", "party": self.name, "dir": "in",
                                    "peer": peer, "type": msg_type, "protocol": protocol,
                                    "length": length, "outcome": "refused",
                                    "problems": ["body length %d is more than a request can "
                                                 "hold (%d)" % (length, MAX_REQUEST_BODY)]})
                    reason = "oversized request refused"
                    break
                cipher = self._recv_exact(sock, length)
                if len(cipher) < length:
                    reason = "connection closed inside a body (%d of %d bytes)" % (
                        len(cipher), length)
                    break
                self.on_message(conn, msg_type, protocol, cipher)
        except OSError as e:
            reason = "socket error: %s" % e
        finally:
            if conn.closed_by:
                reason = "closed by the %s" % conn.closed_by
            conn.alive = False
            with self.lock:
                self.connections.discard(conn)
                for number, conf in list(self.conferences.items()):
                    if conf["conn"] is conn:
                        self._cancel(conf)
                        del self.conferences[number]
            self.log.write({"kind": "disconnect", "party": self.name, "peer": peer,
                            "reason": reason})
            try:
                sock.close()
            except OSError:
                pass

    # -- sending ----------------------------------------------------------

    def _owners(self, conn):
        with self.lock:
            return {c["own"] for c in self.conferences.values() if c["conn"] is conn}

    def send(self, conn, msg_type, body, protocol=PROTOCOL_WORD, note=None, accounts=None):
        """Sends one message in one piece unless a test asked for a hostile form.
        A fault may name an account: the own number of the conference the
        message belongs to (of the request it answers)."""
        if not conn.alive:
            return False
        if accounts is None:
            accounts = self._owners(conn)
        fault = self.faults.take(self.name, accounts=accounts, msg_type=msg_type) \
            if self.faults else None
        cipher = rc4(self.key, body)
        wire = HEADER.pack(msg_type, protocol, len(body)) + cipher
        record = {"kind": "message", "party": self.name, "dir": "out", "peer": conn.peer,
                  "type": msg_type, "type_name": TYPE_NAMES.get(msg_type), "protocol": protocol,
                  "length": len(body), "plain_hex": body.hex(), "cipher_hex": cipher.hex(),
                  "decoded": self._decode_out(msg_type, body), "fault": fault}
        if note:
            record["note"] = note
        mode = fault["mode"] if fault else None
        if mode == "silent":
            record["outcome"] = "not sent"
            self.log.write(record)
            return True
        self.log.write(record)
        if fault and fault.get("delay"):
            time.sleep(fault["delay"])
        try:
            with conn.lock:
                if mode == "oversize":
                    length = int(fault.get("length", 1 << 20))
                    amount = int(fault.get("send", min(length, 65536)))
                    conn.sock.sendall(HEADER.pack(msg_type, protocol, length)
                                      + os.urandom(amount))
                elif mode == "split":
                    pieces = max(2, int(fault.get("pieces", 4)))
                    gap = float(fault.get("gap", 0.2))
                    cuts = sorted({max(1, len(wire) * i // pieces) for i in range(1, pieces)}
                                  | {5})
                    start = 0
                    for cut in cuts + [len(wire)]:
                        if cut <= start:
                            continue
                        conn.sock.sendall(wire[start:cut])
                        start = cut
                        if start < len(wire):
                            time.sleep(gap)
                elif mode == "close_mid":
                    conn.sock.sendall(wire[:HEADER.size + len(body) // 2])
                    conn.close()
                else:
                    conn.sock.sendall(wire)
            return True
        except OSError:
            conn.alive = False
            return False

    @staticmethod
    def _decode_out(msg_type, body):
        if msg_type == CONF_MEM_STATUS and len(body) >= 4:
            return {"conf_number": struct.unpack(">I", body[:4])[0],
                    "text": body[4:].split(b"\0")[0].decode("latin-1")}
        if len(body) >= 8:
            num, result = struct.unpack(">II", body[:8])
            return {"conf_number": num, "result": result}
        return {}

    # -- requests -----------------------------------------------------------

    def on_message(self, conn, msg_type, protocol, cipher):
        body = rc4(self.key, cipher)
        decoded = decode_request(msg_type, body) if msg_type in (1, 3, 5, 7) else {}
        problems = list(decoded.get("problems", []))
        if protocol != PROTOCOL_WORD:
            problems.append("protocol word is %d, not %d" % (protocol, PROTOCOL_WORD))
        if msg_type not in (CONF_START, CONF_DEL_MEM, CONF_ADD_MEM, CONF_STOP):
            problems.append("type %d is not a request" % msg_type)
        record = {"kind": "message", "party": self.name, "dir": "in", "peer": conn.peer,
                  "type": msg_type, "type_name": TYPE_NAMES.get(msg_type), "protocol": protocol,
                  "length": len(body), "plain_hex": body.hex(), "cipher_hex": cipher.hex(),
                  "decoded": decoded, "problems": problems}
        ignored = protocol != PROTOCOL_WORD or msg_type not in (1, 3, 5, 7) or \
            len(body) < TAIL_AT
        record["outcome"] = "ignored" if ignored else "handled"
        self.log.write(record)
        if ignored:
            return
        handler = {CONF_START: self.on_start, CONF_ADD_MEM: self.on_add,
                   CONF_DEL_MEM: self.on_del, CONF_STOP: self.on_stop}[msg_type]
        handler(conn, decoded, problems)

    def _schedule(self, conf, steps, targets, after_end=False):
        # One thread sends a script's steps in their order of time (steps due
        # together in the script's order): a timer per step could send a
        # later step first on a busy machine.
        planned = []
        for step in steps or []:
            after = float(step.get("after", 0))
            if "type" in step and step["type"] != CONF_MEM_STATUS:
                msgs = [(int(step["type"]), reply_body(int(step.get("conf_number",
                                                                    conf["number"])),
                                                       int(step.get("result", 0))))]
            elif "text" in step:
                msgs = [(CONF_MEM_STATUS, status_body(int(step.get("conf_number", conf["number"])),
                                                      step["text"]))]
            else:
                who = step.get("member", "each")
                if who == "own":
                    numbers = [conf["own"]]
                elif who == "each":
                    numbers = list(targets or conf["members"])
                elif who in ("added", "removed"):
                    numbers = list(targets)
                elif who == "others":
                    numbers = [m for m in conf["members"] if m != conf["own"]]
                else:
                    numbers = [who]
                msgs = [(CONF_MEM_STATUS,
                         status_body(int(step.get("conf_number", conf["number"])),
                                     "%s:%d" % (n, int(step["status"])))) for n in numbers]
            planned.append((after, msgs))
        if not planned:
            return
        planned.sort(key=lambda p: p[0])
        steps_thread = _ScriptSteps(planned, lambda msgs: self._fire(conf, msgs, after_end))
        conf["timers"].append(steps_thread)
        steps_thread.start()

    def _fire(self, conf, msgs, after_end):
        for msg_type, body in msgs:
            with self.lock:
                # A stopped conference sends no more member states unless its stop script does.
                live = after_end or self.conferences.get(conf["number"]) is conf
            if live:
                self.send(conf["conn"], msg_type, body, note="scripted",
                          accounts={conf["own"]})

    @staticmethod
    def _cancel(conf):
        for timer in conf["timers"]:
            timer.cancel()
        conf["timers"] = []

    def on_start(self, conn, req, problems):
        with self.lock:
            script = copy.deepcopy(self.script)
            result = int(script["start_result"])
            members = req.get("members", [])
            if result == 0:
                if req["password"] != self.password or not self.known(req["own_number"]):
                    result = 100
                elif problems:
                    result = 400
                elif len(members) > self.max_members:
                    result = 10
                elif any(c["own"] == req["own_number"] for c in self.conferences.values()):
                    result = 201
            if result != 0:
                self.send(conn, CONF_START_RESP, reply_body(0, result),
                          accounts={req["own_number"]})
                return
            number = script["conf_number"] or self.next_number
            self.script["conf_number"] = None
            self.next_number = max(self.next_number, number) + 1
            conf = {"number": number, "own": req["own_number"], "members": list(members),
                    "conn": conn, "timers": []}
            self.conferences[number] = conf
        self.send(conn, CONF_START_RESP, reply_body(number, 0), accounts={req["own_number"]})
        self._schedule(conf, script["on_start"], list(members))

    def _find(self, conn, req):
        with self.lock:
            conf = self.conferences.get(req["conf_number"])
            if conf and conf["own"] == req["own_number"]:
                return conf
        return None

    def on_add(self, conn, req, problems):
        self._member_change(conn, req, problems, CONF_ADD_MEM_RESP, "add_result", "on_add")

    def on_del(self, conn, req, problems):
        self._member_change(conn, req, problems, CONF_DEL_MEM_RESP, "del_result", "on_del")

    def _member_change(self, conn, req, problems, resp_type, result_key, steps_key):
        conf = self._find(conn, req)
        number = req["tail"]
        with self.lock:
            result = int(self.script[result_key])
            steps = copy.deepcopy(self.script[steps_key])
            if result == 0:
                if req["password"] != self.password:
                    result = 100
                elif conf is None:
                    result = 200
                elif problems:
                    result = 400
                elif resp_type == CONF_ADD_MEM_RESP:
                    if len(conf["members"]) >= self.max_members:
                        result = 10
                    elif number not in conf["members"]:
                        conf["members"].append(number)
                elif number not in conf["members"]:
                    result = 202
                else:
                    conf["members"].remove(number)
        self.send(conn, resp_type, reply_body(req["conf_number"], result),
                  accounts={req["own_number"]})
        if result == 0:
            self._schedule(conf, steps, [number])

    def on_stop(self, conn, req, problems):
        conf = self._find(conn, req)
        with self.lock:
            result = int(self.script["stop_result"])
            steps = copy.deepcopy(self.script["on_stop"])
            if result == 0:
                if req["password"] != self.password:
                    result = 100
                elif conf is None:
                    result = 200
            if result == 0:
                self._cancel(conf)
                del self.conferences[conf["number"]]
        self.send(conn, CONF_STOP_RESP, reply_body(req["conf_number"], result),
                  accounts={req["own_number"]})
        if result == 0 and steps:
            self._schedule(conf, steps, list(conf["members"]), after_end=True)
