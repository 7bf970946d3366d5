#!/usr/bin/env python3
"""Creates (or keeps, when still valid) a test CA and a server certificate for
localhost and 127.0.0.1 in a folder:

    python3 services/make_test_ca.py FOLDER

Files: vonari-test-ca.pem (the CA file the program trusts),
vonari-test-ca-key.pem, server-cert.pem, server-key.pem. Running it again changes nothing while the
files are valid for another 30 days."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standin_lib.testca import ensure_test_ca  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", help="where the certificate files go")
    ap.add_argument("-q", "--quiet", action="store_true")
    args = ap.parse_args(argv)
    try:
        paths = ensure_test_ca(args.folder)
    except RuntimeError as e:
        print("make_test_ca: %s" % e, file=sys.stderr)
        return 1
    if not args.quiet:
        print(("made" if paths["made"] else "kept") + " test CA in %s" %
              os.path.dirname(paths["ca_cert"]))
        print("  CA file for the program: %s" % paths["ca_cert"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
