import configparser
import http.client
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

import helpers
from standin_lib import conference as conf

STANDINS = os.path.join(helpers.SERVICES, "standins.py")
MAKE_CA = os.path.join(helpers.SERVICES, "make_test_ca.py")
FREE_PORTS = ["--account-port", "0", "--conference-port", "0", "--web-port", "0",
              "--web-https-port", "0", "--control-port", "0", "--sip-port", "0"]


def refused(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=2).close()
        return False
    except ConnectionRefusedError:
        return True


class CommandTest(unittest.TestCase):
    def setUp(self):
        self.run_dir = tempfile.mkdtemp(prefix="vonari-cmd-")
        self.addCleanup(shutil.rmtree, self.run_dir, True)

    def cmd(self, *args):
        return subprocess.run([sys.executable, STANDINS] + list(args), capture_output=True,
                              text=True, timeout=90)

    def test_start_serves_every_party_and_stop_ends_them(self):
        self.ca_dir = os.path.join(self.run_dir, "dist", "certs")
        common = ["--state", self.run_dir, "--tls-dir", helpers.tls_dir(), "--ca-dir",
                  self.ca_dir]
        res = self.cmd("start", *(common + FREE_PORTS))
        self.assertEqual(res.returncode, 0, res.stderr)
        with open(os.path.join(self.run_dir, "ready.json")) as f:
            info = json.load(f)
        try:
            parties = info["parties"]
            self.assertEqual(sorted(parties), ["account", "conference", "sip", "web"])
            self.assertEqual(self.cmd("start", *common).returncode, 1)  # already running
            status, _, reply = helpers.post(parties["account"]["port"],
                                            "/Application/sign.do",
                                            {"user_number": helpers.DEMO})
            self.assertEqual((status, reply["result"]), (200, "success"))
            c = helpers.ConfClient(parties["conference"]["port"])
            c.send(conf.CONF_START, 0, helpers.DEMO, helpers.DEMO + ",13612345678")
            self.assertEqual(c.recv_reply()[0::2], (conf.CONF_START_RESP, 0))
            c.close()
            con = http.client.HTTPConnection("localhost", parties["web"]["http_port"], timeout=5)
            con.request("GET", "/feilv/")
            self.assertEqual(con.getresponse().status, 200)
            con.close()
            ini = info["service_ini"]
            self.assertEqual(ini["AccountPort"], parties["account"]["port"])
            self.assertEqual(ini["ConferenceKey"], "VONARIC2024")
            self.assertEqual(ini["SipServer"], "127.0.0.1:%d" % parties["sip"]["port"])
            # The CA certificate alone is copied where the program reads it.
            self.assertEqual(sorted(os.listdir(self.ca_dir)), ["vonari-test-ca.pem"])
            self.assertEqual(ini["AccountCaFile"], os.path.join(self.ca_dir,
                                                                "vonari-test-ca.pem"))
        finally:
            res = self.cmd("stop", "--run-dir", self.run_dir)
        self.assertEqual(res.returncode, 0)
        self.assertIn("stopped", res.stdout)
        for port in (parties["account"]["port"], parties["conference"]["port"],
                     parties["web"]["http_port"], info["control"]["port"]):
            self.assertTrue(refused(port), port)
        self.assertIn("not running", self.cmd("stop", "--run-dir", self.run_dir).stdout)

    def test_run_with_a_command_stops_when_it_exits(self):
        probe = ("import json,os,socket,sys;"
                 "i=json.load(open(os.environ['VONARI_STANDINS_READY']));"
                 "socket.create_connection(('127.0.0.1',i['parties']['account']['port'])).close();"
                 "print('PORT',i['parties']['account']['port']);sys.exit(7)")
        res = self.cmd("run", "--run-dir", self.run_dir, "--tls-dir", helpers.tls_dir(),
                       "--only", "account", *FREE_PORTS, "--", sys.executable, "-c", probe)
        self.assertEqual(res.returncode, 7, res.stderr)
        port = int(res.stdout.split("PORT ")[1].split()[0])
        self.assertTrue(refused(port))
        self.assertFalse(os.path.exists(os.path.join(self.run_dir, "ready.json")))


class ShippedSettingsTest(unittest.TestCase):
    def test_the_program_folder_settings_reach_the_demo_stand_ins(self):
        # The run command starts the stand-ins on the fixture's ports with its keys;
        # the program finds them through the service.ini it ships with.
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str
        with open(os.path.join(os.path.dirname(helpers.SERVICES), "dist", "service.ini"),
                  encoding="ascii") as f:
            ini.read_file(f)
        shipped = ini["service"]
        svc = helpers.SERVICE
        for key, want in (("AccountHost", svc["account_host"]),
                          ("AccountPort", str(svc["account_port"])),
                          ("AccountCaFile", "certs\\vonari-test-ca.pem"),
                          ("AppKey", svc["appkey"]),
                          ("ConferenceHost", svc["conference_host"]),
                          ("ConferencePort", str(svc["conference_port"])),
                          ("ConferenceKey", svc["conference_key"]),
                          ("ServicePassword", svc["fixed_password"]),
                          ("WebBase", svc["web_base"]),
                          ("TermsHost", svc["terms_host"]),
                          ("ShopPage", svc["shop_url"]),
                          ("SipServer", "127.0.0.1:%d" % svc["sip_port"])):
            with self.subTest(key):
                self.assertEqual(shipped.get(key, "").strip(), want)
        # The web site listens where the web base address points.
        self.assertEqual(urllib.parse.urlsplit(svc["web_base"]).port, svc["web_port"])


class TestCaTest(unittest.TestCase):
    def test_made_once_then_kept_and_remade_when_broken(self):
        folder = tempfile.mkdtemp(prefix="vonari-ca-")
        self.addCleanup(shutil.rmtree, folder, True)

        def run():
            res = subprocess.run([sys.executable, MAKE_CA, folder], capture_output=True,
                                 text=True, timeout=60)
            self.assertEqual(res.returncode, 0, res.stderr)
            return res.stdout.split()[0]

        self.assertEqual(run(), "made")
        with open(os.path.join(folder, "server-cert.pem"), "rb") as f:
            first = f.read()
        self.assertEqual(run(), "kept")
        with open(os.path.join(folder, "server-cert.pem"), "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertEqual(os.stat(os.path.join(folder, "server-key.pem")).st_mode & 0o077, 0)
        # A server certificate that the CA did not sign is replaced.
        shutil.copy(os.path.join(folder, "vonari-test-ca.pem"),
                    os.path.join(folder, "server-cert.pem"))
        self.assertEqual(run(), "made")


if __name__ == "__main__":
    unittest.main()
