#!/usr/bin/env python3
"""A private HTTPS echo server for the dependency test, with a CA made at test time.

  https_fixture.py start DIR   make a CA, a certificate for "localhost" and an
                               unrelated CA in DIR, serve on a free port, write
                               DIR/port and DIR/pid
  https_fixture.py stop DIR    stop the server started for DIR
"""
import json
import os
import signal
import ssl
import subprocess
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_ca(d, name):
    key, crt = os.path.join(d, name + ".key"), os.path.join(d, name + ".pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt,
            "-days", "2", "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, crt


def make_certs(d):
    ca_key, ca_crt = make_ca(d, "test-ca")
    make_ca(d, "other-ca")
    key, csr, crt = (os.path.join(d, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(d, "server.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n"
                "basicConstraints=CA:FALSE\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
            "-subj", "/CN=localhost")
    openssl("x509", "-req", "-in", csr, "-CA", ca_crt, "-CAkey", ca_key, "-CAcreateserial",
            "-out", crt, "-days", "2", "-extfile", ext)
    return crt, key


class Echo(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        reply = json.dumps({"path": self.path, "body": body.decode("utf-8", "replace"),
                            "appkey": self.headers.get("appkey", "")},
                           ensure_ascii=False).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/json;charset=UTF-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def start(d):
    os.makedirs(d, exist_ok=True)
    crt, key = make_certs(d)
    # A zip made by another tool, for the zip reader's check.
    import zipfile
    with zipfile.ZipFile(os.path.join(d, "sample.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Skins/Blue/skin.ini", "[MainWnd]\nBackground=bg.png\n" * 20)
        z.writestr("readme.txt", "hello")
    server = ThreadingHTTPServer(("127.0.0.1", 0), Echo)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(crt, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    if os.fork() > 0:
        # Parent: wait until the child has written its port.
        for _ in range(100):
            if os.path.exists(os.path.join(d, "port")):
                return
            time.sleep(0.05)
        sys.exit("server did not start")
    os.setsid()
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    with open(os.path.join(d, "pid"), "w") as f:
        f.write(str(os.getpid()))
    with open(os.path.join(d, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(d, "port.tmp"), os.path.join(d, "port"))
    signal.alarm(3600)  # never outlive a forgotten stop (a whole run may come first)
    server.serve_forever()


def stop(d):
    try:
        with open(os.path.join(d, "pid")) as f:
            os.kill(int(f.read()), signal.SIGTERM)
    except (OSError, ValueError):
        pass
    for n in ("pid", "port"):
        try:
            os.remove(os.path.join(d, n))
        except OSError:
            pass


if __name__ == "__main__":
    {"start": start, "stop": stop}[sys.argv[1]](sys.argv[2])
