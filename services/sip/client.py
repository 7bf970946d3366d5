"""A small SIP user agent that speaks like the program's library, for the
stand-in's own tests: blocking requests with digest answers, and a queue of
the requests the stand-in sends to it (answered 200 unless a test answers)."""

import queue
import random
import socket
import struct
import threading
import time

from .media import make_sdp
from .message import Message, new_branch, new_call_id, new_tag, response_to
from . import digest


def _digest_answer(challenge, method, uri, user, password):
    params = digest.parse(challenge)
    ha1 = digest.md5("%s:%s:%s" % (user, params["realm"], password))
    ha2 = digest.md5("%s:%s" % (method, uri))
    response = digest.md5("%s:%s:%s" % (ha1, params["nonce"], ha2))
    return ('Digest username="%s", realm="%s", nonce="%s", uri="%s", response="%s", '
            'algorithm=MD5' % (user, params["realm"], params["nonce"], uri, response))


class Client:
    def __init__(self, server, user, password, host="127.0.0.1"):
        self.server = server            # (host, port)
        self.user, self.password = user, password
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, 0))
        self.sock.settimeout(0.05)
        self.host, self.port = self.sock.getsockname()
        self.domain = "%s:%d" % server
        self.aor = "sip:%s@%s" % (user, self.domain)
        self.contact = "sip:%s@%s:%d" % (user, self.host, self.port)
        self.responses = queue.Queue()
        self.requests = queue.Queue()
        self.auto_answer = True
        self.running = True
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def close(self):
        self.running = False
        self.thread.join(2)
        self.sock.close()

    def _read(self):
        while self.running:
            try:
                data, addr = self.sock.recvfrom(65535)
            except socket.timeout:
                continue
            except OSError:
                return
            msg = Message.parse(data)
            if msg.is_request:
                if self.auto_answer and msg.method in ("MESSAGE", "BYE", "INFO", "OPTIONS"):
                    self.send(response_to(msg, 200, "OK", new_tag()), addr)
                self.requests.put((msg, addr))
            else:
                self.responses.put(msg)

    def send(self, msg, addr=None):
        self.sock.sendto(msg.encode(), addr or self.server)

    def new_request(self, method, uri, to=None, call_id=None, cseq=1, headers=(), body=b"",
                    content_type=None, from_tag=None):
        msg = Message(method=method, uri=uri)
        msg.add("Via", "SIP/2.0/UDP %s:%d;branch=%s;rport" % (self.host, self.port, new_branch()))
        msg.add("Max-Forwards", "70")
        msg.add("From", "<%s>;tag=%s" % (self.aor, from_tag or new_tag()))
        msg.add("To", to or "<%s>" % uri)
        msg.add("Call-ID", call_id or new_call_id(self.host))
        msg.add("CSeq", "%d %s" % (cseq, method))
        msg.add("Contact", "<%s>" % self.contact)
        for n, v in headers:
            msg.add(n, v)
        if body:
            msg.add("Content-Type", content_type or "application/sdp")
            msg.body = body
        return msg

    def transact(self, msg, timeout=5.0, final=True, auth_user=None, auth_password=None):
        """Sends msg, answers one challenge, returns the first final response
        (or the first response when final is False)."""
        cseq = msg.cseq[0]
        for _ in range(3):
            self.send(msg)
            resp = self.wait_response(msg, timeout, final)
            if resp is None or resp.status not in (401, 407):
                return resp
            if msg.get("Authorization") or msg.get("Proxy-Authorization"):
                return resp
            if msg.method == "INVITE":
                self.ack_failure(msg, resp)
            name = "Authorization" if resp.status == 401 else "Proxy-Authorization"
            challenge = resp.get("WWW-Authenticate" if resp.status == 401 else
                                 "Proxy-Authenticate")
            cseq += 1
            retry = Message(method=msg.method, uri=msg.uri)
            for n, v in msg.headers:
                if n == "Via":
                    v = "SIP/2.0/UDP %s:%d;branch=%s;rport" % (self.host, self.port, new_branch())
                elif n == "CSeq":
                    v = "%d %s" % (cseq, msg.method)
                retry.add(n, v)
            retry.body = msg.body
            retry.add(name, _digest_answer(challenge, msg.method, msg.uri,
                                           auth_user or self.user,
                                           auth_password or self.password))
            msg = retry
            self.last_request = msg
        return None

    def wait_response(self, msg, timeout=5.0, final=True):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                resp = self.responses.get(timeout=0.05)
            except queue.Empty:
                continue
            if resp.branch != msg.branch:
                continue
            if resp.status >= 200 or not final:
                return resp
        return None

    def wait_request(self, method, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                req, addr = self.requests.get(timeout=0.05)
            except queue.Empty:
                continue
            if req.method == method:
                return req, addr
        return None, None

    def ack_failure(self, invite, resp):
        ack = Message(method="ACK", uri=invite.uri)
        ack.add("Via", invite.get("Via"))
        ack.add("Max-Forwards", "70")
        ack.add("From", invite.get("From"))
        ack.add("To", resp.get("To"))
        ack.add("Call-ID", invite.call_id)
        ack.add("CSeq", "%d ACK" % invite.cseq[0])
        self.send(ack)

    # -- what the program does --------------------------------------------

    def register(self, expires=3600, headers=(), user=None, password=None, timeout=5.0):
        msg = self.new_request("REGISTER", "sip:%s" % self.domain, to="<%s>" % self.aor,
                               headers=[("Expires", str(expires))] + list(headers))
        return self.transact(msg, timeout=timeout, auth_user=user, auth_password=password)

    def ask(self, service):
        msg = self.new_request("MESSAGE", "sip:%s@%s" % (service, self.domain),
                               body=service.encode(), content_type="text/plain")
        return self.transact(msg)


class Rtp:
    """A caller's media: PCMU frames, RFC 4733 digits, and what comes back."""

    def __init__(self, host="127.0.0.1"):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, 0))
        self.sock.settimeout(0.05)
        self.port = self.sock.getsockname()[1]
        self.seq, self.ts, self.ssrc = 1, 1000, random.getrandbits(32)
        self.remote = None

    def sdp(self):
        return make_sdp("127.0.0.1", self.port)

    def _packet(self, pt, payload, marker=False, ts=None):
        self.seq += 1
        return struct.pack("!BBHII", 0x80, (0x80 if marker else 0) | pt, self.seq & 0xFFFF,
                           (self.ts if ts is None else ts) & 0xFFFFFFFF, self.ssrc) + payload

    def send_audio(self, frames=5):
        for _ in range(frames):
            self.sock.sendto(self._packet(0, b"\x7f" * 160), self.remote)
            self.ts += 160

    def send_digit(self, key, pt=101):
        event = "0123456789*#ABCD".index(key)
        start = self.ts
        for i in range(3):
            payload = struct.pack("!BBH", event, 10, 160 * (i + 1))
            self.sock.sendto(self._packet(pt, payload, marker=(i == 0), ts=start), self.remote)
        for _ in range(3):  # the end, sent three times as RFC 4733 asks
            payload = struct.pack("!BBH", event, 0x80 | 10, 480)
            self.sock.sendto(self._packet(pt, payload, ts=start), self.remote)
        self.ts += 640

    def received(self, count=1, timeout=30.0):
        """At least count packets, or what came before the time-out."""
        got = []
        end = time.monotonic() + timeout
        while len(got) < count and time.monotonic() < end:
            try:
                data, _ = self.sock.recvfrom(2048)
                got.append(data)
            except socket.timeout:
                pass
        return got

    def close(self):
        self.sock.close()
