"""SIP messages: parsing what arrives on UDP and building what goes out."""

import random
import re

COMPACT = {"v": "via", "f": "from", "t": "to", "i": "call-id", "m": "contact",
           "l": "content-length", "c": "content-type", "k": "supported", "s": "subject"}
CANONICAL = {"via": "Via", "from": "From", "to": "To", "call-id": "Call-ID", "cseq": "CSeq",
             "contact": "Contact", "content-length": "Content-Length",
             "content-type": "Content-Type", "www-authenticate": "WWW-Authenticate",
             "proxy-authenticate": "Proxy-Authenticate", "max-forwards": "Max-Forwards",
             "user-agent": "User-Agent", "expires": "Expires", "server": "Server",
             "authorization": "Authorization", "proxy-authorization": "Proxy-Authorization"}


class ParseError(ValueError):
    pass


class Message:
    """A request (method set) or a response (status set). Headers keep their
    order; names compare case-insensitively."""

    def __init__(self, method=None, uri=None, status=None, reason=None):
        self.method, self.uri = method, uri
        self.status, self.reason = status, reason
        self.headers = []  # [(name, value)]
        self.body = b""

    @property
    def is_request(self):
        return self.method is not None

    # -- headers ---------------------------------------------------------

    def get(self, name, default=None):
        key = name.lower()
        for n, v in self.headers:
            if n.lower() == key:
                return v
        return default

    def get_all(self, name):
        key = name.lower()
        return [v for n, v in self.headers if n.lower() == key]

    def set(self, name, value):
        key = name.lower()
        self.headers = [(n, v) for n, v in self.headers if n.lower() != key]
        self.headers.append((name, value))

    def add(self, name, value):
        self.headers.append((name, value))

    @property
    def call_id(self):
        return self.get("Call-ID", "")

    @property
    def cseq(self):
        num, _, method = self.get("CSeq", "0 ?").partition(" ")
        return int(num or 0), method.strip()

    @property
    def branch(self):
        m = re.search(r";\s*branch=([^;,\s]+)", self.get("Via", ""))
        return m.group(1) if m else ""

    def text_body(self):
        return self.body.decode("utf-8", "replace")

    # -- wire --------------------------------------------------------------

    def encode(self):
        first = ("%s %s SIP/2.0" % (self.method, self.uri) if self.is_request
                 else "SIP/2.0 %d %s" % (self.status, self.reason))
        lines = [first]
        for n, v in self.headers:
            if n.lower() != "content-length":
                lines.append("%s: %s" % (n, v))
        lines.append("Content-Length: %d" % len(self.body))
        return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8") + self.body

    @classmethod
    def parse(cls, data):
        head, sep, body = data.partition(b"\r\n\r\n")
        if not sep:
            raise ParseError("no end of headers")
        lines = head.decode("utf-8", "replace").split("\r\n")
        first = lines[0].split(" ", 2)
        if len(first) < 3:
            raise ParseError("bad first line %r" % lines[0])
        if first[0] == "SIP/2.0":
            msg = cls(status=int(first[1]), reason=first[2])
        elif first[2] == "SIP/2.0":
            msg = cls(method=first[0], uri=first[1])
        else:
            raise ParseError("bad first line %r" % lines[0])
        for line in lines[1:]:
            if line[:1] in (" ", "\t") and msg.headers:  # folded
                n, v = msg.headers[-1]
                msg.headers[-1] = (n, v + " " + line.strip())
                continue
            name, colon, value = line.partition(":")
            if not colon:
                raise ParseError("bad header %r" % line)
            name = name.strip()
            name = CANONICAL.get(COMPACT.get(name.lower(), name.lower()), name)
            msg.headers.append((name, value.strip()))
        length = msg.get("Content-Length")
        msg.body = body[:int(length)] if length is not None else body
        return msg


def response_to(req, status, reason, to_tag=None):
    """A response with the request's Via, From, To (tagged), Call-ID and CSeq."""
    resp = Message(status=status, reason=reason)
    for v in req.get_all("Via"):
        resp.add("Via", v)
    resp.add("From", req.get("From", ""))
    to = req.get("To", "")
    if to_tag and ";tag=" not in to:
        to += ";tag=" + to_tag
    resp.add("To", to)
    resp.add("Call-ID", req.call_id)
    resp.add("CSeq", req.get("CSeq", ""))
    resp.add("Server", "Vonari SIP stand-in")
    return resp


def new_tag():
    return "%08x" % random.getrandbits(32)


def new_branch():
    return "z9hG4bK-%016x" % random.getrandbits(64)


def new_call_id(host):
    return "%016x@%s" % (random.getrandbits(64), host)


_ADDR = re.compile(r'^\s*(?:"(?P<qname>[^"]*)"|(?P<name>[^<"]*?))?\s*<(?P<uri>[^>]*)>(?P<params>.*)$')


def parse_address(value):
    """'"Name" <sip:user@host>;tag=x' -> (name, uri, params dict)."""
    m = _ADDR.match(value or "")
    if m:
        name = m.group("qname") if m.group("qname") is not None else (m.group("name") or "").strip()
        uri, rest = m.group("uri"), m.group("params")
    else:
        name, (uri, _, rest) = "", (value or "").strip().partition(";")
        rest = ";" + rest if rest else ""
    params = {}
    for p in rest.split(";"):
        p = p.strip()
        if p:
            k, _, v = p.partition("=")
            params[k.strip().lower()] = v.strip()
    return name, uri, params


def tag_of(value):
    return parse_address(value)[2].get("tag", "")


_URI = re.compile(r"^sips?:(?:(?P<user>[^@;]+)@)?(?P<host>\[[^\]]+\]|[^:;>]+)(?::(?P<port>\d+))?")


def uri_parts(uri):
    """'sip:user@host:port;x' -> (user, host, port or None)."""
    m = _URI.match(uri or "")
    if not m:
        return "", "", None
    return m.group("user") or "", m.group("host"), int(m.group("port")) if m.group("port") else None
