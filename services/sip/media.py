"""SDP offers and answers with PCMU and telephone-event, and the RTP of one
call: echoed back (the call simulator) or silence sent every 20 ms (an
incoming call placed by the stand-in); RFC 4733 events decoded either way."""

import random
import re
import socket
import struct
import time

TELEPHONE_EVENT_PT = 101
EVENT_KEYS = "0123456789*#ABCD"


def make_sdp(host, port, session_id=None):
    sid = session_id or random.randint(1, 2 ** 31)
    return ("v=0\r\n"
            "o=vonari %d %d IN IP4 %s\r\n"
            "s=-\r\n"
            "c=IN IP4 %s\r\n"
            "t=0 0\r\n"
            "m=audio %d RTP/AVP 0 8 %d\r\n"
            "a=rtpmap:0 PCMU/8000\r\n"
            "a=rtpmap:8 PCMA/8000\r\n"
            "a=rtpmap:%d telephone-event/8000\r\n"
            "a=fmtp:%d 0-15\r\n"
            "a=sendrecv\r\n" % (sid, sid, host, host, port, TELEPHONE_EVENT_PT,
                                TELEPHONE_EVENT_PT, TELEPHONE_EVENT_PT)).encode("ascii")


def parse_sdp(body):
    """(address, port, telephone-event payload type or None) of the audio stream."""
    text = body.decode("ascii", "replace") if isinstance(body, bytes) else body
    host = port = None
    te = None
    for line in text.splitlines():
        if line.startswith("c=IN IP4 "):
            host = line[9:].strip()
        elif line.startswith("m=audio "):
            port = int(line.split()[1])
        else:
            m = re.match(r"a=rtpmap:(\d+) telephone-event/", line)
            if m:
                te = int(m.group(1))
    return host, port, te


class RtpSession:
    """One call's RTP socket. The owner's loop calls on_readable() and tick()."""

    def __init__(self, host, on_digit, echo=True):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, 0))
        self.sock.setblocking(False)
        self.port = self.sock.getsockname()[1]
        self.on_digit = on_digit
        self.echo = echo
        self.remote = None       # where to send: the SDP's address, then the packets' source
        self.te_pt = TELEPHONE_EVENT_PT
        self.received = 0
        self.sent = 0
        self.last_event_ts = None
        self.seq = random.randint(0, 0xFFFF)
        self.ts = random.randint(0, 0xFFFFFFFF)
        self.ssrc = random.getrandbits(32)
        self.next_send = None

    def start_sending(self):
        """Silence (PCMU) every 20 ms from now on."""
        self.next_send = time.monotonic()

    def fall_silent(self):
        """Nothing more goes out (a far end whose network is gone); what comes in
        is still counted and its digits decoded."""
        self.echo = False
        self.next_send = None

    def on_readable(self):
        while True:
            try:
                data, addr = self.sock.recvfrom(2048)
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                return
            if len(data) < 12 or data[0] >> 6 != 2:
                continue
            self.received += 1
            self.remote = addr  # symmetric RTP
            pt = data[1] & 0x7F
            if pt == self.te_pt:
                self._event(data)
            if self.echo:
                self._send(data)

    def _event(self, data):
        csrc = data[0] & 0x0F
        payload = data[12 + 4 * csrc:]
        if len(payload) < 4:
            return
        ts = struct.unpack("!I", data[4:8])[0]
        event = payload[0]
        # Every packet of one event carries the event's first timestamp.
        if ts != self.last_event_ts and event < len(EVENT_KEYS):
            self.last_event_ts = ts
            self.on_digit(EVENT_KEYS[event])

    def tick(self, now):
        """Sends what is due; returns the time of the next send or None."""
        if self.next_send is None or self.remote is None:
            return self.next_send
        while self.next_send <= now:
            header = struct.pack("!BBHII", 0x80, 0, self.seq & 0xFFFF, self.ts & 0xFFFFFFFF,
                                 self.ssrc)
            self._send(header + b"\xff" * 160)
            self.seq += 1
            self.ts += 160
            self.next_send += 0.02
        return self.next_send

    def _send(self, data):
        try:
            self.sock.sendto(data, self.remote)
            self.sent += 1
        except OSError:
            pass

    def close(self):
        self.next_send = None
        self.sock.close()
