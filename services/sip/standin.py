"""The SIP stand-in: one UDP socket, one loop thread that owns every state,
and controls that tests call from any thread."""

import heapq
import itertools
import json
import os
import queue
import re
import selectors
import socket
import threading
import time
import urllib.parse

from . import digest
from .accounts import MemoryAccounts, StoreAccounts, new_password, to_fen, yuan_text
from .media import RtpSession, make_sdp, parse_sdp
from .message import (Message, ParseError, new_branch, new_call_id, new_tag, parse_address,
                      response_to, tag_of, uri_parts)

SERVICES_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FIXTURE = os.path.join(SERVICES_DIR, "fixture", "demo.json")

PASSWORD_HEADER = "X-Vonari-Request"
ROUTES = {"92": "free", "93": "charged"}
# The dialled number's last digits choose what the far end does, unless a
# control said otherwise.
OUTCOME_BY_SUFFIX = (("486", "busy"), ("603", "decline"), ("404", "not_found"),
                     ("480", "no_answer"), ("487", "hangup"))
OUTCOMES = ("answer", "early_media", "busy", "decline", "not_found", "no_answer", "hangup")
MOBILE = re.compile(r"1[3-9]\d{9}")
T1 = 0.5


class Log:
    """Every record in memory (for the controls) and, when given, in a JSONL file
    or a shared log object with write(record)."""

    def __init__(self, path=None, sink=None):
        self.records = []
        self.lock = threading.Lock()
        self.path = path
        self.sink = sink
        if path:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            open(path, "w").close()

    def write(self, record):
        record = dict(record)
        record.setdefault("time", time.strftime("%Y-%m-%d %H:%M:%S"))
        # Seconds since the epoch to the millisecond: benchmarks set events
        # of the program against what the stand-in saw.
        record.setdefault("at", round(time.time(), 3))
        record.setdefault("party", "sip")
        with self.lock:
            self.records.append(record)
            if self.path:
                with open(self.path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(record, ensure_ascii=False) + "\n")
        if self.sink is not None:
            self.sink.write(record)

    def select(self, kind=None):
        with self.lock:
            return [r for r in self.records if kind is None or r.get("kind") == kind]

    def clear(self):
        with self.lock:
            self.records = []


class Call:
    def __init__(self, call_id, role):
        self.id = call_id
        self.role = role            # "uas": the program calls us; "uac": we call the program
        self.state = "calling"
        self.local_tag = new_tag()
        self.remote_tag = ""
        self.caller = self.callee = ""
        self.route = ""
        self.outcome = ""
        self.invite = None          # the INVITE we got (uas) or sent (uac)
        self.invite_addr = None
        self.remote_target = None   # request URI for in-dialog requests
        self.addr = None            # where the program listens
        self.local_cseq = 1
        self.rtp = None
        self.digits = []
        self.answered_at = None
        self.final = None           # last final response we sent (uas)
        self.acked = False
        self.status = None

    def summary(self):
        return {"id": self.id, "role": self.role, "state": self.state, "caller": self.caller,
                "callee": self.callee, "route": self.route, "outcome": self.outcome,
                "digits": "".join(self.digits), "status": self.status,
                "rtp_received": self.rtp.received if self.rtp else 0,
                "rtp_sent": self.rtp.sent if self.rtp else 0}


class ClientTransaction:
    def __init__(self, msg, addr, on_response):
        self.msg, self.addr, self.on_response = msg, addr, on_response
        self.data = msg.encode()
        self.interval = T1
        self.deadline = time.monotonic() + 32 * T1
        self.done = False


class SipStandin:
    def __init__(self, accounts, fixed_password, log=None, ring_ms=1000, no_answer_ms=8000,
                 hangup_after_ms=2000, fen_per_minute=10, max_expires=3600):
        self.accounts = accounts
        self.fixed_password = fixed_password
        self.log = log or Log()
        self.ring_ms, self.no_answer_ms = ring_ms, no_answer_ms
        self.hangup_after_ms = hangup_after_ms
        self.fen_per_minute = fen_per_minute
        self.max_expires = max_expires
        self.host = "127.0.0.1"
        self.port = 0
        self.sock = None
        self.thread = None
        self.running = False
        self.nonces = set()
        self.bindings = {}        # number -> {"contact", "addr", "expires_at"}
        self.calls = {}           # call id -> Call
        self.server_tx = {}       # (branch, method) -> (response bytes, addr)
        self.client_tx = {}       # (branch, method) -> ClientTransaction
        self.outcomes = []        # [(number or None, outcome, after_ms, ring_ms or None)]
        self.password_fault = None
        self.register_faults = {}  # number -> {"delay_s"} | {"never"} | {"status", "reason"}
        self.held_registers = {}  # (branch, method) -> (number, release) of REGISTERs held back
        self.service_holds = {}   # number -> [(service, addr, text)] of balance and level answers held back
        self.timers = []
        self.timer_seq = itertools.count()
        self.commands = queue.Queue()
        self.selector = None

    @classmethod
    def from_fixture(cls, path=None, log_path=None, store=None, **options):
        with open(path or DEFAULT_FIXTURE, encoding="utf-8") as f:
            fixture = json.load(f)
        fixed = (fixture.get("service") or {}).get("fixed_password", "36912")
        accounts = StoreAccounts(store) if store is not None else MemoryAccounts(fixture)
        return cls(accounts, fixed, log=Log(log_path), **options)

    # -- life ------------------------------------------------------------

    def start(self, host="127.0.0.1", port=0):
        self.host = host
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, port))
        self.sock.setblocking(False)
        self.port = self.sock.getsockname()[1]
        self.wake_r, self.wake_w = socket.socketpair()
        self.wake_r.setblocking(False)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.sock, selectors.EVENT_READ, self._on_sip)
        self.selector.register(self.wake_r, selectors.EVENT_READ, self._on_wake)
        self.running = True
        self.thread = threading.Thread(target=self._loop, name="sip-standin", daemon=True)
        self.thread.start()
        self.log.write({"kind": "listening", "host": host, "port": self.port})
        return self.port

    def stop(self):
        if not self.running:
            return
        self.running = False
        self.wake_w.send(b"x")
        self.thread.join(5)
        for call in list(self.calls.values()):
            if call.rtp:
                call.rtp.close()
        self.selector.close()
        self.sock.close()
        self.wake_r.close()
        self.wake_w.close()

    @property
    def hostport(self):
        return "%s:%d" % (self.host, self.port)

    # -- the loop ----------------------------------------------------------

    def _loop(self):
        while self.running:
            now = time.monotonic()
            wait = 0.1
            if self.timers:
                wait = min(wait, max(0.0, self.timers[0][0] - now))
            for call in self.calls.values():
                if call.rtp and call.rtp.next_send is not None:
                    wait = min(wait, max(0.0, call.rtp.next_send - now))
            for key, _ in self.selector.select(wait):
                key.data()
            now = time.monotonic()
            while self.timers and self.timers[0][0] <= now:
                _, _, fn = heapq.heappop(self.timers)
                self._guard(fn)
            for call in list(self.calls.values()):
                if call.rtp:
                    call.rtp.tick(now)
            self._retransmit(now)

    def _guard(self, fn, *args):
        try:
            fn(*args)
        except Exception as e:  # test equipment: report, never die
            self.log.write({"kind": "error", "error": "%s: %s" % (type(e).__name__, e)})

    def _later(self, ms, fn):
        heapq.heappush(self.timers, (time.monotonic() + ms / 1000.0, next(self.timer_seq), fn))

    def _on_wake(self):
        try:
            self.wake_r.recv(512)
        except OSError:
            pass
        while True:
            try:
                fn, box, done = self.commands.get_nowait()
            except queue.Empty:
                return
            try:
                box.append(fn())
            except Exception as e:
                box.append((500, {"error": "%s: %s" % (type(e).__name__, e)}))
            done.set()

    def _run_in_loop(self, fn):
        box, done = [], threading.Event()
        self.commands.put((fn, box, done))
        self.wake_w.send(b"x")
        if not done.wait(10):
            return 504, {"error": "the SIP loop did not answer"}
        return box[0]

    def _on_sip(self):
        while True:
            try:
                data, addr = self.sock.recvfrom(65535)
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                return
            if not data.strip():
                continue  # keep-alive
            try:
                msg = Message.parse(data)
            except (ParseError, ValueError) as e:
                self.log.write({"kind": "bad_message", "error": str(e)})
                continue
            self._guard(self._dispatch, msg, addr)

    def _send(self, data, addr):
        try:
            self.sock.sendto(data, addr)
        except OSError:
            pass

    # -- transactions ------------------------------------------------------

    def _reply(self, req, addr, status, reason, to_tag=None, headers=(), body=b"",
               content_type=None):
        resp = response_to(req, status, reason, to_tag)
        for n, v in headers:
            resp.add(n, v)
        if body:
            resp.add("Content-Type", content_type or "application/sdp")
            resp.body = body
        data = resp.encode()
        if req.method != "ACK":
            self.server_tx[(req.branch, req.method)] = (data, addr)
        self._send(data, addr)
        return resp

    def _request(self, method, uri, addr, headers, body=b"", content_type=None,
                 on_response=None, branch=None):
        msg = Message(method=method, uri=uri)
        msg.add("Via", "SIP/2.0/UDP %s;branch=%s;rport" % (self.hostport, branch or new_branch()))
        msg.add("Max-Forwards", "70")
        for n, v in headers:
            msg.add(n, v)
        msg.add("User-Agent", "Vonari SIP stand-in")
        if body:
            msg.add("Content-Type", content_type or "application/sdp")
            msg.body = body
        if method == "ACK":
            self._send(msg.encode(), addr)
            return msg
        tx = ClientTransaction(msg, addr, on_response or (lambda resp: None))
        self.client_tx[(msg.branch, method)] = tx
        self._send(tx.data, addr)
        tx.next = time.monotonic() + tx.interval
        return msg

    def _retransmit(self, now):
        for key, tx in list(self.client_tx.items()):
            if tx.done:
                self.client_tx.pop(key, None)
            elif now >= tx.deadline:
                self.client_tx.pop(key, None)
                self._guard(tx.on_response, None)
            elif now >= tx.next:
                self._send(tx.data, tx.addr)
                tx.interval = min(tx.interval * 2, 4.0)
                tx.next = now + tx.interval

    def _dispatch(self, msg, addr):
        if not msg.is_request:
            tx = self.client_tx.get((msg.branch, msg.cseq[1]))
            if tx is None:
                return self._stray_response(msg, addr)
            if msg.status >= 200:
                tx.done = True
            elif tx.msg.method == "INVITE":
                tx.deadline = time.monotonic() + 180  # ringing: stop resending, keep waiting
                tx.next = tx.deadline
            tx.on_response(msg)
            return
        key = (msg.branch, msg.method)
        if msg.method not in ("ACK", "CANCEL") and key in self.server_tx:
            data, _ = self.server_tx[key]
            self._send(data, addr)  # a retransmission: the same answer again
            return
        self.log.write({"kind": "received", "method": msg.method, "uri": msg.uri,
                        "from": uri_parts(parse_address(msg.get("From"))[1])[0],
                        "call": msg.call_id, "user_agent": msg.get("User-Agent", "")})
        handler = {"REGISTER": self._on_register, "MESSAGE": self._on_message,
                   "INVITE": self._on_invite, "ACK": self._on_ack, "BYE": self._on_bye,
                   "CANCEL": self._on_cancel, "INFO": self._on_info,
                   "OPTIONS": self._on_options}.get(msg.method)
        if handler is None:
            self._reply(msg, addr, 501, "Not Implemented")
            return
        handler(msg, addr)

    def _stray_response(self, msg, addr):
        # A 2xx to our INVITE resent because our ACK was lost: ACK again.
        call = self.calls.get(msg.call_id)
        if call and call.role == "uac" and 200 <= msg.status < 300 and msg.cseq[1] == "INVITE":
            self._send_ack(call, msg)

    # -- authentication ----------------------------------------------------

    def _challenge(self, req, addr, proxy=False):
        nonce = digest.new_nonce()
        self.nonces.add(nonce)
        if proxy:
            self._reply(req, addr, 407, "Proxy Authentication Required", to_tag=new_tag(),
                        headers=[("Proxy-Authenticate", digest.challenge(nonce))])
        else:
            self._reply(req, addr, 401, "Unauthorized", to_tag=new_tag(),
                        headers=[("WWW-Authenticate", digest.challenge(nonce))])

    def _credentials(self, req, proxy=False):
        return digest.parse(req.get("Proxy-Authorization" if proxy else "Authorization"))

    def _verified(self, req, creds, user, password):
        return (password is not None and creds.get("username") == user and
                digest.verify(creds, req.method, password, self.nonces))

    # -- registrar ---------------------------------------------------------

    def _on_register(self, req, addr, released=False):
        number = uri_parts(parse_address(req.get("To"))[1])[0]
        if req.get(PASSWORD_HEADER, "").strip().lower() == "password":
            return self._password_request(req, addr, number)
        creds = self._credentials(req)
        if creds is None:
            return self._challenge(req, addr)
        if not released and self._register_fault(req, addr, number):
            return
        acc = self.accounts.get(number)
        if not self._verified(req, creds, number, acc and acc["password"]):
            self.log.write({"kind": "register_refused", "number": number,
                            "reason": "unknown account" if acc is None else "wrong password"})
            return self._reply(req, addr, 403, "Forbidden", to_tag=new_tag())
        contact_value = req.get("Contact", "")
        _, contact, params = parse_address(contact_value)
        expires = params.get("expires", req.get("Expires", "3600"))
        granted = min(int(expires or 0), self.max_expires)
        if granted <= 0 or contact_value.strip() == "*":
            self.bindings.pop(number, None)
            self.log.write({"kind": "unregister", "number": number})
            return self._reply(req, addr, 200, "OK", to_tag=new_tag())
        refresh = number in self.bindings
        self.bindings[number] = {"contact": contact, "addr": addr,
                                 "expires_at": time.time() + granted}
        self.log.write({"kind": "register", "number": number, "contact": contact,
                        "expires": granted, "refresh": refresh,
                        "user_agent": req.get("User-Agent", "")})
        self._reply(req, addr, 200, "OK", to_tag=new_tag(),
                    headers=[("Contact", "<%s>;expires=%d" % (contact, granted))])

    def _register_fault(self, req, addr, number):
        """A fault set for the number takes its answered REGISTER that binds:
        answered late, never, or with another status. True when it did."""
        fault = self.register_faults.get(number)
        if not fault:
            return False
        _, _, params = parse_address(req.get("Contact", ""))
        expires = params.get("expires", req.get("Expires", "3600"))
        if int(expires or 0) <= 0 or req.get("Contact", "").strip() == "*":
            return False  # unregistering is never held back
        key = (req.branch, req.method)
        if key in self.held_registers:
            return True  # a retransmission of one held back already
        if "status" in fault:
            self.log.write({"kind": "register_refused", "number": number, "reason": "fault",
                            "status": fault["status"]})
            self._reply(req, addr, fault["status"], fault["reason"], to_tag=new_tag())
            return True
        def release():
            if self.held_registers.pop(key, None) is None:
                return  # answered already
            self.log.write({"kind": "register_released", "number": number})
            self._on_register(req, addr, released=True)
        self.held_registers[key] = (number, release)
        if fault.get("never"):
            self.log.write({"kind": "register_held", "number": number, "never": True})
            return True
        delay = float(fault.get("delay_s", 0))
        self.log.write({"kind": "register_held", "number": number, "delay_s": delay})
        self._later(delay * 1000, release)
        return True

    def _password_request(self, req, addr, phone):
        creds = self._credentials(req)
        if creds is None:
            return self._challenge(req, addr)
        if not self._verified(req, creds, phone, self.fixed_password):
            self.log.write({"kind": "password_request_refused", "phone": phone,
                            "reason": "not the service password"})
            return self._reply(req, addr, 403, "Forbidden", to_tag=new_tag())
        if self.password_fault:
            status, reason = self.password_fault
            self.log.write({"kind": "password_request_refused", "phone": phone,
                            "reason": reason})
            return self._reply(req, addr, status, reason, to_tag=new_tag())
        if not MOBILE.fullmatch(phone):
            self.log.write({"kind": "password_request_refused", "phone": phone,
                            "reason": "Invalid number"})
            return self._reply(req, addr, 400, "Invalid number", to_tag=new_tag())
        password = new_password()
        created = self.accounts.set_password(phone, password)
        self.log.write({"kind": "sms", "to": phone, "password": password,
                        "new_account": created,
                        "text": "您的Vonari密码是%s，请妥善保管。" % password})
        self._reply(req, addr, 200, "OK", to_tag=new_tag())

    # -- the service's messages --------------------------------------------

    def _on_message(self, req, addr):
        service = uri_parts(req.uri)[0]
        number = uri_parts(parse_address(req.get("From"))[1])[0]
        if service not in ("balance", "level"):
            return self._reply(req, addr, 404, "Not Found", to_tag=new_tag())
        creds = self._credentials(req)
        if creds is None:
            return self._challenge(req, addr)
        acc = self.accounts.get(number)
        if not self._verified(req, creds, number, acc and acc["password"]):
            return self._reply(req, addr, 403, "Forbidden", to_tag=new_tag())
        self._reply(req, addr, 200, "OK", to_tag=new_tag())
        if service == "balance":
            text = "remainmoney:%s\r\nuserlevel:%d\r\n" % (yuan_text(acc["balance_fen"]),
                                                           acc["level"])
        else:
            text = "userlevel:%d\r\n" % acc["level"]
        self.log.write({"kind": "service", "service": service, "number": number, "reply": text})
        held = self.service_holds.get(number)
        if held is not None:
            held.append((service, addr, text))
            self.log.write({"kind": "service_held", "service": service, "number": number})
            return
        self._send_text(service, number, addr, text)

    def _send_text(self, service, number, addr, text, on_response=None):
        me = "sip:%s@%s" % (service, self.hostport)
        self._request("MESSAGE", "sip:%s@%s:%d" % (number, addr[0], addr[1]), addr,
                      [("From", "<%s>;tag=%s" % (me, new_tag())),
                       ("To", "<sip:%s@%s>" % (number, self.hostport)),
                       ("Call-ID", new_call_id(self.host)), ("CSeq", "1 MESSAGE")],
                      body=text.encode("utf-8"), content_type="text/plain;charset=UTF-8",
                      on_response=on_response)

    # -- calls the program places ------------------------------------------

    def _pick_outcome(self, number):
        """(outcome, after_ms, ring_ms): a control's for this number first, else
        by the number's last digits; ring_ms None rings as long as the default."""
        for i, (num, outcome, after, ring) in enumerate(self.outcomes):
            if num is None or num == number:
                del self.outcomes[i]
                return outcome, after, ring
        for suffix, outcome in OUTCOME_BY_SUFFIX:
            if number.endswith(suffix):
                return outcome, None, None
        return "answer", None, None

    def _on_invite(self, req, addr):
        call = self.calls.get(req.call_id)
        if call is not None:
            if call.role == "uas" and tag_of(req.get("To")) == call.local_tag and call.rtp:
                # A re-INVITE (session refresh, hold): same media, same answer.
                self._reply(req, addr, 200, "OK", to_tag=call.local_tag,
                            headers=[("Contact", "<sip:%s>" % self.hostport)],
                            body=make_sdp(self.host, call.rtp.port))
            return
        caller = uri_parts(parse_address(req.get("From"))[1])[0]
        creds = self._credentials(req, proxy=True)
        if creds is None:
            return self._challenge(req, addr, proxy=True)
        acc = self.accounts.get(caller)
        if not self._verified(req, creds, caller, acc and acc["password"]):
            return self._reply(req, addr, 403, "Forbidden", to_tag=new_tag())
        dialled = uri_parts(req.uri)[0]
        call = Call(req.call_id, "uas")
        call.caller, call.invite, call.invite_addr, call.addr = caller, req, addr, addr
        call.remote_tag = tag_of(req.get("From"))
        call.remote_target = parse_address(req.get("Contact"))[1] or req.uri
        call.route = ROUTES.get(dialled[:2], "")
        call.callee = dialled[2:] if call.route else dialled
        self.calls[call.id] = call
        self._reply(req, addr, 100, "Trying")
        after = ring = None
        if not call.route or not call.callee.isdigit():
            call.outcome = "not_found"
        else:
            call.outcome, after, ring = self._pick_outcome(call.callee)
        self.log.write({"kind": "invite", "call": call.id, "caller": caller,
                        "dialled": dialled, "route": call.route, "outcome": call.outcome})
        if call.outcome == "not_found":
            return self._final(call, 404, "Not Found")
        if call.outcome == "early_media":
            # Session progress with the far end's media: the program hears the
            # line before anyone answers.
            self._open_media(call)
            self._reply(req, addr, 183, "Session Progress", to_tag=call.local_tag,
                        body=make_sdp(self.host, call.rtp.port))
        else:
            self._reply(req, addr, 180, "Ringing", to_tag=call.local_tag)
        call.state = "ringing"
        ring_ms = self.ring_ms if ring is None else max(0, int(ring))
        if call.outcome in ("answer", "hangup", "early_media"):
            self._later(ring_ms, lambda: self._answer(call, after))
        elif call.outcome == "busy":
            self._later(ring_ms, lambda: self._final(call, 486, "Busy Here"))
        elif call.outcome == "decline":
            self._later(ring_ms, lambda: self._final(call, 603, "Decline"))
        elif call.outcome == "no_answer":
            wait = after if after is not None else (ring if ring is not None else self.no_answer_ms)
            self._later(wait, lambda: self._final(call, 480, "Temporarily Unavailable"))

    def _final(self, call, status, reason):
        if call.state not in ("calling", "ringing"):
            return
        self._reply(call.invite, call.invite_addr, status, reason, to_tag=call.local_tag)
        self._end(call, "refused", status=status)

    def _open_media(self, call):
        """The echoing media session of a call the program placed, once."""
        if call.rtp is not None:
            return
        host, port, te = parse_sdp(call.invite.body)
        call.rtp = RtpSession(self.host, lambda d: self._digit(call, d, "rfc4733"), echo=True)
        if te is not None:
            call.rtp.te_pt = te
        if host and port:
            call.rtp.remote = (host, port)
        self.selector.register(call.rtp.sock, selectors.EVENT_READ, call.rtp.on_readable)

    def _answer(self, call, after):
        if call.state != "ringing":
            return
        self._open_media(call)
        call.final = self._reply(call.invite, call.invite_addr, 200, "OK", to_tag=call.local_tag,
                                 headers=[("Contact", "<sip:%s>" % self.hostport)],
                                 body=make_sdp(self.host, call.rtp.port))
        call.state = "answered"
        call.answered_at = time.monotonic()
        self.log.write({"kind": "answered", "call": call.id})
        self._resend_ok(call, T1)
        if call.outcome == "hangup":
            self._later(after or self.hangup_after_ms, lambda: self._hang_up(call))

    def _resend_ok(self, call, interval):
        # Until the ACK comes, the 200 goes out again (RFC 3261 13.3.1.4).
        def again():
            if call.state == "answered" and not call.acked:
                self._send(call.final.encode(), call.invite_addr)
                self._resend_ok(call, min(interval * 2, 4.0))
        self._later(interval * 1000, again)

    def _on_ack(self, req, addr):
        call = self.calls.get(req.call_id)
        if call and call.role == "uas" and call.state == "answered":
            call.acked = True

    def _on_cancel(self, req, addr):
        call = self.calls.get(req.call_id)
        if call is None or call.role != "uas" or call.invite.branch != req.branch:
            return self._reply(req, addr, 481, "Call/Transaction Does Not Exist")
        self._reply(req, addr, 200, "OK", to_tag=call.local_tag)
        if call.state in ("calling", "ringing"):
            self._reply(call.invite, call.invite_addr, 487, "Request Terminated",
                        to_tag=call.local_tag)
            self._end(call, "cancelled")

    def _on_bye(self, req, addr):
        call = self.calls.get(req.call_id)
        if call is None or call.state != "answered":
            return self._reply(req, addr, 481, "Call/Transaction Does Not Exist")
        self._reply(req, addr, 200, "OK")
        self._end(call, "hung_up_by_program")

    def _on_info(self, req, addr):
        call = self.calls.get(req.call_id)
        m = re.search(r"Signal\s*=\s*([0-9*#A-Da-d])", req.text_body())
        if call is None:
            return self._reply(req, addr, 481, "Call/Transaction Does Not Exist")
        self._reply(req, addr, 200, "OK")
        if m and "dtmf-relay" in req.get("Content-Type", ""):
            self._digit(call, m.group(1).upper(), "info")

    def _on_options(self, req, addr):
        self._reply(req, addr, 200, "OK", headers=[("Allow", "INVITE,ACK,BYE,CANCEL,"
                                                             "OPTIONS,INFO,MESSAGE,REGISTER")])

    def _digit(self, call, digit, method):
        call.digits.append(digit)
        self.log.write({"kind": "dtmf", "call": call.id, "digit": digit, "method": method})

    def _hang_up(self, call):
        if call.state != "answered":
            return
        call.local_cseq += 1
        if call.role == "uas":
            me = parse_address(call.invite.get("To"))[1]
            headers = [("From", "<%s>;tag=%s" % (me, call.local_tag)),
                       ("To", call.invite.get("From")), ("Call-ID", call.id),
                       ("CSeq", "%d BYE" % call.local_cseq)]
        else:
            headers = [("From", call.invite.get("From")),
                       ("To", "%s;tag=%s" % (call.invite.get("To"), call.remote_tag)),
                       ("Call-ID", call.id), ("CSeq", "%d BYE" % call.local_cseq)]
        self._request("BYE", call.remote_target, call.addr, headers)
        self._end(call, "hung_up_by_far_end")

    def _end(self, call, how, status=None):
        if call.state == "ended":
            return
        duration = time.monotonic() - call.answered_at if call.answered_at else 0.0
        call.state, call.status = "ended", status
        if call.rtp:
            try:
                self.selector.unregister(call.rtp.sock)
            except (KeyError, ValueError):
                pass
            call.rtp.next_send = None
        record = {"kind": "call_end", "call": call.id, "role": call.role, "how": how,
                  "caller": call.caller, "callee": call.callee, "route": call.route,
                  "status": status, "duration": round(duration, 1),
                  "digits": "".join(call.digits),
                  "rtp_received": call.rtp.received if call.rtp else 0}
        if call.role == "uas" and call.route == "charged" and duration > 0:
            fen = -(-int(duration) // 60) * self.fen_per_minute if duration >= 1 else \
                self.fen_per_minute
            record["charged_fen"] = fen
            record["balance_fen"] = self.accounts.add_balance(call.caller, -fen)
        self.log.write(record)

    # -- calls to the program ----------------------------------------------

    def _place_call(self, to, caller):
        binding = self.bindings.get(to)
        if binding is None:
            return 404, {"error": "%s is not registered" % to}
        call = Call(new_call_id(self.host), "uac")
        call.caller, call.callee, call.addr = caller, to, binding["addr"]
        call.rtp = RtpSession(self.host, lambda d: self._digit(call, d, "rfc4733"), echo=False)
        self.selector.register(call.rtp.sock, selectors.EVENT_READ, call.rtp.on_readable)
        me = "sip:%s@%s" % (caller, self.hostport)
        branch = new_branch()
        call.invite = self._request(
            "INVITE", binding["contact"], call.addr,
            [("From", "<%s>;tag=%s" % (me, call.local_tag)),
             ("To", "<sip:%s@%s>" % (to, self.hostport)), ("Call-ID", call.id),
             ("CSeq", "1 INVITE"), ("Contact", "<%s>" % me)],
            body=make_sdp(self.host, call.rtp.port),
            on_response=lambda resp: self._invite_answered(call, resp), branch=branch)
        self.calls[call.id] = call
        self.log.write({"kind": "incoming", "call": call.id, "to": to, "caller": caller})
        return 200, {"id": call.id}

    def _invite_answered(self, call, resp):
        if resp is None:
            return self._end(call, "no_response")
        if resp.status < 200:
            if resp.status in (180, 183) and call.state == "calling":
                call.state = "ringing"
            return
        call.remote_tag = tag_of(resp.get("To"))
        if resp.status >= 300:
            self._send_ack(call, resp)
            return self._end(call, "refused" if call.state != "cancelling" else "cancelled",
                              status=resp.status)
        call.remote_target = parse_address(resp.get("Contact"))[1] or call.invite.uri
        self._send_ack(call, resp)
        if call.state == "answered":
            return
        host, port, te = parse_sdp(resp.body)
        if host and port:
            call.rtp.remote = (host, port)
        if te is not None:
            call.rtp.te_pt = te
        call.rtp.start_sending()
        call.state, call.answered_at = "answered", time.monotonic()
        self.log.write({"kind": "answered", "call": call.id})

    def _send_ack(self, call, resp):
        to = resp.get("To")
        if 200 <= resp.status < 300:
            self._request("ACK", call.remote_target or call.invite.uri, call.addr,
                          [("From", call.invite.get("From")), ("To", to), ("Call-ID", call.id),
                           ("CSeq", "1 ACK")])
        else:  # part of the INVITE transaction: its branch
            self._request("ACK", call.invite.uri, call.addr,
                          [("From", call.invite.get("From")), ("To", to), ("Call-ID", call.id),
                           ("CSeq", "1 ACK")], branch=call.invite.branch)

    def _cancel_call(self, call):
        if call.role != "uac" or call.state not in ("calling", "ringing"):
            return 409, {"error": "call %s is %s" % (call.id, call.state)}
        call.state = "cancelling"
        self._request("CANCEL", call.invite.uri, call.addr,
                      [("From", call.invite.get("From")), ("To", call.invite.get("To")),
                       ("Call-ID", call.id), ("CSeq", "1 CANCEL")], branch=call.invite.branch)
        self.log.write({"kind": "cancel", "call": call.id})
        return 200, {"cancelled": call.id}

    # -- controls ----------------------------------------------------------

    def control(self, method, path, body=None):
        """A test's request: (status, JSON-able answer). Any thread."""
        split = urllib.parse.urlsplit(path)
        params = {k: v[0] for k, v in urllib.parse.parse_qs(split.query).items()}
        body = body or {}
        route = (method.upper(), split.path.rstrip("/"))
        if route == ("GET", "/sip/log"):
            return 200, {"records": self.log.select(params.get("kind"))}
        return self._run_in_loop(lambda: self._control(route, params, body))

    def _control(self, route, params, body):
        if route == ("GET", "/sip/status"):
            return 200, {"host": self.host, "port": self.port}
        if route == ("GET", "/sip/bindings"):
            return 200, {"bindings": {n: {"contact": b["contact"], "addr": list(b["addr"])}
                                      for n, b in self.bindings.items()}}
        if route == ("GET", "/sip/calls"):
            return 200, {"calls": [c.summary() for c in self.calls.values()]}
        if route == ("POST", "/sip/outcome"):
            outcome = body.get("outcome")
            if outcome not in OUTCOMES:
                return 400, {"error": "outcome must be one of %s" % ", ".join(OUTCOMES)}
            ring = body.get("ring_ms")
            if ring is not None and (isinstance(ring, bool) or not isinstance(ring, int) or ring < 0):
                return 400, {"error": "ring_ms must be a whole number of milliseconds, 0 or more"}
            self.outcomes.append((body.get("number"), outcome, body.get("after_ms"), ring))
            return 200, {"queued": len(self.outcomes)}
        if route == ("POST", "/sip/answer"):
            call = self.calls.get(body.get("id"))
            if call is None or call.role != "uas":
                return 404, {"error": "no call the program placed has that id"}
            if call.state != "ringing":
                return 409, {"error": "call %s is %s" % (call.id, call.state)}
            self._answer(call, None)
            return 200, {"answered": call.id}
        if route == ("POST", "/sip/password_fault"):
            if body.get("clear"):
                self.password_fault = None
            else:
                self.password_fault = (int(body.get("status", 400)),
                                       body.get("reason", "Invalid number"))
            return 200, {"fault": self.password_fault}
        if route == ("POST", "/sip/register_fault"):
            number = body.get("number")
            if body.get("clear"):
                # Clearing also answers what the fault still holds back.
                for held_number, release in list(self.held_registers.values()):
                    if number is None or held_number == str(number):
                        release()
                if number is None:
                    self.register_faults.clear()
                else:
                    self.register_faults.pop(str(number), None)
                return 200, {"faults": self.register_faults}
            if number is None:
                return 400, {"error": "a fault needs the number whose REGISTER it takes"}
            if "status" in body:
                fault = {"status": int(body["status"]),
                         "reason": str(body.get("reason", "Service Unavailable"))}
            elif body.get("never"):
                fault = {"never": True}
            elif "delay_s" in body:
                fault = {"delay_s": float(body["delay_s"])}
            else:
                return 400, {"error": "give delay_s, never or status"}
            self.register_faults[str(number)] = fault
            return 200, {"faults": self.register_faults}
        if route == ("POST", "/sip/service_hold"):
            number = body.get("number")
            if number is None:
                return 400, {"error": "a hold needs the number whose answers it keeps"}
            number = str(number)
            if not body.get("release"):
                self.service_holds.setdefault(number, [])
                return 200, {"holding": sorted(self.service_holds)}
            # Released in the order they were asked, to the address that asked;
            # "keep" goes on holding what is asked from now on.
            held = self.service_holds.pop(number, [])
            if body.get("keep"):
                self.service_holds[number] = []
            for service, addr, text in held:
                self.log.write({"kind": "service_released", "service": service, "number": number})
                self._send_text(service, number, addr, text)
            return 200, {"holding": sorted(self.service_holds)}
        if route == ("POST", "/sip/call"):
            return self._place_call(str(body["to"]), str(body.get("from", "13900139000")))
        if route in (("POST", "/sip/cancel"), ("POST", "/sip/hangup")):
            call = self.calls.get(body.get("id"))
            if call is None:
                return 404, {"error": "no such call"}
            if route[1] == "/sip/cancel":
                return self._cancel_call(call)
            if call.state != "answered":
                return 409, {"error": "call %s is %s" % (call.id, call.state)}
            self._hang_up(call)
            return 200, {"hung_up": call.id}
        if route == ("POST", "/sip/silence"):
            call = self.calls.get(body.get("id"))
            if call is None:
                return 404, {"error": "no such call"}
            if call.rtp is None or call.state == "ended":
                return 409, {"error": "call %s has no media going" % call.id}
            call.rtp.fall_silent()
            self.log.write({"kind": "silenced", "call": call.id})
            return 200, {"silenced": call.id}
        if route == ("POST", "/sip/signin"):
            return self._push_signin(body)
        if route == ("POST", "/sip/reset"):
            self.outcomes, self.password_fault = [], None
            self.register_faults.clear()
            self.held_registers.clear()
            self.service_holds.clear()
            self.log.clear()
            return 200, {"reset": True}
        return 404, {"error": "no control %s %s" % route}

    def _push_signin(self, body):
        number = str(body["to"])
        binding = self.bindings.get(number)
        acc = self.accounts.get(number)
        if binding is None or acc is None:
            return 404, {"error": "%s is not registered" % number}
        result = int(body.get("result", 0))
        reward_fen = to_fen(body.get("reward", "1.00"))
        balance = acc["balance_fen"]
        if result == 0:
            balance = self.accounts.add_balance(number, reward_fen)
        text = "reward:%s\r\nbalance:%s\r\nresult:%d\r\n" % (yuan_text(reward_fen),
                                                             yuan_text(balance), result)
        self.log.write({"kind": "service", "service": "signin", "number": number, "reply": text})
        self._send_text("signin", number, binding["addr"], text)
        return 200, {"sent": text}


def main(argv=None):
    import argparse
    ap = argparse.ArgumentParser(description="Vonari's SIP stand-in, alone")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=5060)
    ap.add_argument("--fixture", default=DEFAULT_FIXTURE)
    ap.add_argument("--log", help="JSONL log file")
    args = ap.parse_args(argv)
    standin = SipStandin.from_fixture(args.fixture, log_path=args.log)
    port = standin.start(args.host, args.port)
    print("SIP stand-in on %s:%d" % (args.host, port), flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        standin.stop()


if __name__ == "__main__":
    main()
