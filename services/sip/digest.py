"""HTTP digest authentication (RFC 2617, MD5, with or without qop=auth) as the
registrar and the call simulator ask for it."""

import hashlib
import os
import re

REALM = "vonari"


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def new_nonce():
    return os.urandom(12).hex()


def challenge(nonce, realm=REALM):
    return 'Digest realm="%s", nonce="%s", algorithm=MD5' % (realm, nonce)


def parse(header):
    """The parameters of an Authorization header, or None."""
    if not header or not header.strip().lower().startswith("digest"):
        return None
    params = {}
    for m in re.finditer(r'(\w+)\s*=\s*(?:"([^"]*)"|([^,\s]+))', header.strip()[6:]):
        params[m.group(1).lower()] = m.group(2) if m.group(2) is not None else m.group(3)
    return params


def verify(params, method, password, nonces, realm=REALM):
    """True when params answer one of our nonces with this password."""
    if not params or params.get("nonce") not in nonces or params.get("realm") != realm:
        return False
    ha1 = md5("%s:%s:%s" % (params.get("username", ""), realm, password))
    ha2 = md5("%s:%s" % (method, params.get("uri", "")))
    if params.get("qop"):
        expect = md5("%s:%s:%s:%s:%s:%s" % (ha1, params["nonce"], params.get("nc", ""),
                                           params.get("cnonce", ""), params["qop"], ha2))
    else:
        expect = md5("%s:%s:%s" % (ha1, params["nonce"], ha2))
    return params.get("response", "").lower() == expect
