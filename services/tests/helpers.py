"""Shared pieces of the stand-ins' tests: private instances on free ports and
clients that speak like the program."""

import atexit
import hashlib
import http.client
import json
import os
import shutil
import socket
import ssl
import struct
import sys
import tempfile
import time

SERVICES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if SERVICES not in sys.path:
    sys.path.insert(0, SERVICES)

from standin_lib import conference as conf  # noqa: E402
from standin_lib.common import load_fixture, read_log  # noqa: E402
from standin_lib.runner import Standins  # noqa: E402
from standin_lib.testca import ensure_test_ca  # noqa: E402

FIXTURE = load_fixture()
SERVICE = FIXTURE["service"]
DEMO = "13800138000"
DEMO_PASSWORD = "123456"

_tls_dir = None


def tls_dir():
    """One test CA for the whole test run (making keys takes a moment)."""
    global _tls_dir
    if _tls_dir is None:
        _tls_dir = tempfile.mkdtemp(prefix="vonari-test-ca-")
        atexit.register(shutil.rmtree, _tls_dir, True)
        ensure_test_ca(_tls_dir)
    return _tls_dir


def start_private(only, **extra):
    """A private instance of some parties on free ports, with its own state."""
    run_dir = tempfile.mkdtemp(prefix="vonari-standins-")
    options = dict(run_dir=run_dir, tls_dir=tls_dir(), only=only, account_port=0,
                   conference_port=0, web_port=0, web_https_port=0, control_port=0,
                   ready_file=os.path.join(run_dir, "ready.json"))
    options.update(extra)
    s = Standins(**options)
    try:
        s.start()
    except BaseException:
        shutil.rmtree(run_dir, ignore_errors=True)
        raise
    return s


def stop_private(s):
    s.stop()
    shutil.rmtree(s.options["run_dir"], ignore_errors=True)


def client_tls():
    ctx = ssl.create_default_context(cafile=os.path.join(tls_dir(), "vonari-test-ca.pem"))
    return ctx


# -- the account service, as the program calls it -------------------------

def program_header_lines(appkey=None, mac="00-1A-2B-3C-4D-5E"):
    return [("appkey", appkey if appkey is not None else SERVICE["appkey"]),
            ("devicetype", "Windows"), ("deviceid", mac), ("devicename", "PC"), ("mac", mac),
            ("marketid", "301"), ("osversion", "6.1.7601"), ("appversion", "3.2.0"),
            ("protocol", "1"), ("token", ""), ("language", "CN")]


def fast_writer(obj):
    """Compact, key-sorted, one line feed: how the program writes a body."""
    return (json.dumps(obj, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
            + "\n").encode("utf-8")


def post(port, path, body, headers=None, method="POST", timeout=10, host="localhost"):
    """(status, raw reply bytes, parsed JSON or None). The head is written byte
    by byte as libcurl writes the program's: "name:value" with no blank."""
    data = body if isinstance(body, bytes) else fast_writer(body)
    head = ["%s %s HTTP/1.1" % (method, path), "Host: %s:%d" % (host, port), "Accept: */*"]
    head += ["%s:%s" % hv for hv in (program_header_lines() if headers is None else headers)]
    head += ["Content-Length: %d" % len(data),
             "Content-Type: application/x-www-form-urlencoded"]
    raw_sock = socket.create_connection((host, port), timeout=timeout)
    sock = client_tls().wrap_socket(raw_sock, server_hostname=host)
    try:
        sock.sendall(("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + data)
        resp = http.client.HTTPResponse(sock, method=method)
        resp.begin()
        raw = resp.read()
        try:
            parsed = json.loads(raw.decode("utf-8"))
        except ValueError:
            parsed = None
        return resp.status, raw, parsed
    finally:
        sock.close()


def pin(password):
    md5 = lambda b: hashlib.md5(b).hexdigest()  # noqa: E731
    return md5(md5(password.encode()).encode())


def control(s, method, path, body=None):
    port = s.info["control"]["port"]
    con = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        data = json.dumps(body).encode() if body is not None else b""
        con.request(method, path, body=data, headers={"Content-Type": "application/json"})
        resp = con.getresponse()
        return resp.status, json.loads(resp.read().decode("utf-8"))
    finally:
        con.close()


# -- the conference service, as the program's client speaks it ------------

class ConfClient:
    def __init__(self, port, key=None):
        self.key = (key or SERVICE["conference_key"]).encode()
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)

    def send_raw(self, data):
        self.sock.sendall(data)

    def send(self, msg_type, conf_number, own, tail, password=None, protocol=101):
        body = conf.build_request(msg_type, conf_number, own,
                                  password or SERVICE["fixed_password"], tail)
        self.sock.sendall(conf.encode_message(self.key, msg_type, body, protocol))
        return body

    def _exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("closed after %d of %d bytes" % (len(data), n))
            data += chunk
        return data

    def recv(self, timeout=5):
        """(type, protocol word, plain body)."""
        self.sock.settimeout(timeout)
        msg_type, protocol, length = struct.unpack(">III", self._exact(12))
        return msg_type, protocol, conf.rc4(self.key, self._exact(length))

    def recv_reply(self, timeout=5):
        msg_type, protocol, body = self.recv(timeout)
        if msg_type == conf.CONF_MEM_STATUS:
            return msg_type, struct.unpack(">I", body[:4])[0], body[4:].split(b"\0")[0].decode()
        return (msg_type,) + struct.unpack(">II", body[:8])

    def close(self):
        self.sock.close()


def wait_for_log(path, predicate, timeout=5):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = [r for r in read_log(path) if predicate(r)]
        if found:
            return found
        time.sleep(0.05)
    return []
