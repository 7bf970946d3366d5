"""A throw-away certificate authority and a server certificate for localhost,
made with the openssl command. Keys are generated on each machine and never
committed."""

import os
import shutil
import ssl
import subprocess
import tempfile

CA_CERT = "vonari-test-ca.pem"
CA_KEY = "vonari-test-ca-key.pem"
SERVER_CERT = "server-cert.pem"
SERVER_KEY = "server-key.pem"
DNS_NAMES = ("localhost",)
IP_ADDRESSES = ("127.0.0.1",)
# Regenerate what would expire within this many seconds.
MIN_VALIDITY = 30 * 24 * 3600

SERVER_EXT = """basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid,issuer
subjectAltName={san}
"""


def _openssl(*args, cwd=None):
    exe = shutil.which("openssl")
    if not exe:
        raise RuntimeError("the openssl command is needed (Debian package openssl)")
    res = subprocess.run([exe] + list(args), cwd=cwd, capture_output=True, text=True)
    if res.returncode != 0:
        raise RuntimeError("openssl %s failed: %s" % (args[0], res.stderr.strip()))
    return res.stdout


def _ok(*args, cwd=None):
    try:
        _openssl(*args, cwd=cwd)
        return True
    except RuntimeError:
        return False


def san_text():
    return ",".join(["DNS:%s" % d for d in DNS_NAMES] + ["IP:%s" % i for i in IP_ADDRESSES])


def _key_matches(cert, key):
    # Loading a certificate with its key checks that they belong together.
    try:
        ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER).load_cert_chain(cert, key)
        return True
    except (ssl.SSLError, OSError):
        return False


def _ca_valid(folder):
    cert, key = os.path.join(folder, CA_CERT), os.path.join(folder, CA_KEY)
    return (os.path.isfile(cert) and os.path.isfile(key) and _key_matches(cert, key)
            and _ok("x509", "-in", cert, "-noout", "-checkend", str(MIN_VALIDITY)))


def _server_valid(folder):
    cert, key = os.path.join(folder, SERVER_CERT), os.path.join(folder, SERVER_KEY)
    if not (os.path.isfile(cert) and os.path.isfile(key) and _key_matches(cert, key)):
        return False
    if not _ok("verify", "-CAfile", os.path.join(folder, CA_CERT), "-purpose", "sslserver",
               cert):
        return False
    try:
        ext = _openssl("x509", "-in", cert, "-noout", "-checkend", str(MIN_VALIDITY),
                       "-ext", "subjectAltName")
    except RuntimeError:
        return False
    names = ext.replace(" ", "").replace("IPAddress:", "IP:")
    return all(("DNS:%s" % d) in names for d in DNS_NAMES) and \
        all(("IP:%s" % i) in names for i in IP_ADDRESSES)


def _private(path):
    os.chmod(path, 0o600)


def ensure_test_ca(folder):
    """Makes the CA and the server certificate in folder unless valid ones are there.
    Returns a dict of the four paths and whether anything was made."""
    folder = os.path.abspath(folder)
    os.makedirs(folder, exist_ok=True)
    made = False
    if not _ca_valid(folder):
        _openssl("req", "-x509", "-new", "-nodes", "-newkey", "rsa:2048", "-sha256",
                 "-days", "3650", "-subj", "/O=Vonari stand-ins/CN=Vonari Test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                 "-addext", "subjectKeyIdentifier=hash",
                 "-keyout", CA_KEY, "-out", CA_CERT, cwd=folder)
        _private(os.path.join(folder, CA_KEY))
        made = True
    if made or not _server_valid(folder):
        with tempfile.TemporaryDirectory() as tmp:
            csr, ext = os.path.join(tmp, "server.csr"), os.path.join(tmp, "server.ext")
            with open(ext, "w") as f:
                f.write(SERVER_EXT.format(san=san_text()))
            _openssl("req", "-new", "-nodes", "-newkey", "rsa:2048", "-sha256",
                     "-subj", "/O=Vonari stand-ins/CN=localhost",
                     "-keyout", SERVER_KEY, "-out", csr, cwd=folder)
            _private(os.path.join(folder, SERVER_KEY))
            serial = "0x" + os.urandom(8).hex()
            _openssl("x509", "-req", "-in", csr, "-CA", CA_CERT, "-CAkey", CA_KEY,
                     "-set_serial", serial, "-days", "825", "-sha256", "-extfile", ext,
                     "-out", SERVER_CERT, cwd=folder)
        made = True
    return {"ca_cert": os.path.join(folder, CA_CERT), "ca_key": os.path.join(folder, CA_KEY),
            "server_cert": os.path.join(folder, SERVER_CERT),
            "server_key": os.path.join(folder, SERVER_KEY), "made": made}
