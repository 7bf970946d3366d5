import configparser
import http.client
import io
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import urllib.parse
import zipfile

import helpers
from helpers import control


def get(port, target, tls=False, method="GET"):
    if tls:
        con = http.client.HTTPSConnection("localhost", port, context=helpers.client_tls(),
                                          timeout=10)
    else:
        con = http.client.HTTPConnection("localhost", port, timeout=10)
    try:
        con.request(method, target)
        resp = con.getresponse()
        return resp.status, resp.read(), resp
    finally:
        con.close()


def get_url(url):
    u = urllib.parse.urlsplit(url)
    return get(u.port, u.path + ("?" + u.query if u.query else ""), tls=u.scheme == "https")


PAGES = [
    # (target as the program formats it on the web base address, text on the page)
    ("/pcclient/advertisements.php?rand=0042", "Vonari资讯"),
    ("/ad_t.html?rand=1234", "每日签到"),
    ("/vonari_adt.html?rand=0007", "邀请好友"),
    ("/feilv/", "资费"),
    ("/vonari/qitagongn-174.html", "帮助"),
    ("/index.php?m=content&c=index&a=lists&catid=33", "新闻"),
    ("/index.php?m=content&c=index&a=lists&catid=32", "应用服务协议"),
    ("/pcclient/redirection.php?type=test&userid=13800138000", "13800138000"),
    ("/shop/", "商城"),
    ("/bbs/", "论坛"),
    ("/weibo/sina/", "新浪微博"),
    ("/weibo/tencent/", "腾讯微博"),
]


class WebSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = helpers.start_private(["web"])
        web = cls.s.info["parties"]["web"]
        cls.port, cls.tls_port, cls.log = web["http_port"], web["https_port"], web["log"]

    @classmethod
    def tearDownClass(cls):
        helpers.stop_private(cls.s)

    def test_pages(self):
        for target, text in PAGES:
            for tls in (False, True):
                with self.subTest(target=target, tls=tls):
                    status, body, resp = get(self.tls_port if tls else self.port, target, tls)
                    self.assertEqual(status, 200)
                    self.assertIn("text/html", resp.getheader("Content-Type"))
                    self.assertIn(text, body.decode("utf-8"))

    def test_wrong_paths_and_methods_are_refused(self):
        for target, status in (("/PcClient/advertisements.php", 404),
                               ("/pcclient/DownLoadPic/PreviewSkin.zip", 404),
                               ("/pcclient/downloadpic/PrivewSkin.zip", 404),
                               ("/Feilv/", 404),
                               ("/index.php?m=content&c=index&a=lists&catid=99", 404),
                               ("/pcclient/DownLoadPic/skin9.zip", 404)):
            with self.subTest(target):
                self.assertEqual(get(self.port, target)[0], status)
        self.assertEqual(get(self.port, "/feilv/", method="POST")[0], 405)
        rec = helpers.read_log(self.log, "request")[-1]
        self.assertEqual((rec["method"], rec["path"], rec["reply"]["status"]),
                         ("POST", "/feilv/", 405))

    def test_preview_pack_and_skin_packs(self):
        status, data, resp = get(self.port, "/pcclient/DownLoadPic/PrivewSkin.zip?327")
        self.assertEqual((status, resp.getheader("Content-Type")), (200, "application/zip"))
        zf = zipfile.ZipFile(io.BytesIO(data))
        ini = configparser.ConfigParser()
        ini.read_string(zf.read("PrivewSkin/PreviewSkin.ini").decode("ascii"))
        self.assertEqual(ini.sections(), ["skin0", "skin1"])
        for n, section in enumerate(ini.sections()):
            with self.subTest(section):
                self.assertIn("PrivewSkin/" + ini[section]["Image"], zf.namelist())
                url = ini[section]["Url"]
                self.assertEqual(url, "http://localhost:%d/pcclient/DownLoadPic/skin%d.zip"
                                 % (self.port, n))
                status, pack, _ = get_url(url + "?12")
                names = zipfile.ZipFile(io.BytesIO(pack)).namelist()
                self.assertEqual(status, 200)
                self.assertIn("skin%d/skin%d.ini" % (n, n), names)
                self.assertTrue(all(x.startswith("skin%d/" % n) for x in names))
        # Over HTTPS the addresses in the list stay on HTTPS.
        data = get(self.tls_port, "/pcclient/DownLoadPic/PrivewSkin.zip", tls=True)[1]
        text = zipfile.ZipFile(io.BytesIO(data)).read("PrivewSkin/PreviewSkin.ini").decode()
        self.assertIn("Url=https://localhost:%d/" % self.tls_port, text)

    def test_faults_on_pages(self):
        control(self.s, "POST", "/faults", {"party": "web", "mode": "http500",
                                            "path": "/feilv/", "times": 1})
        self.assertEqual(get(self.port, "/feilv/")[0], 500)
        self.assertEqual(get(self.port, "/feilv/")[0], 200)


    def test_a_trickled_reply_comes_a_piece_at_a_time_until_the_client_hangs_up(self):
        import socket
        target = "/pcclient/DownLoadPic/PrivewSkin.zip"
        whole = get(self.port, target)[1]
        self.assertGreater(len(whole), 20)
        for gap, piece, hang_up in ((0.01, 7, False), (30, 5, True)):
            with self.subTest(gap=gap, piece=piece):
                status, ids = control(self.s, "POST", "/faults", {
                    "party": "web", "mode": "trickle", "path": target, "gap": gap,
                    "piece": piece, "times": 1})
                self.assertEqual(status, 200)
                con = socket.create_connection(("127.0.0.1", self.port), timeout=60)
                try:
                    con.sendall(("GET %s HTTP/1.1\r\nHost: localhost:%d\r\n\r\n"
                                 % (target, self.port)).encode())
                    data = b""
                    while b"\r\n\r\n" not in data:
                        data += con.recv(65536)
                    head, body = data.split(b"\r\n\r\n", 1)
                    # The length announced is the whole body's.
                    self.assertIn(b"Content-Length: %d" % len(whole), head)
                    if hang_up:
                        while len(body) < piece:
                            body += con.recv(65536)
                        # The next piece is half a minute away: only the first is here.
                        self.assertEqual(body, whole[:piece])
                    else:
                        while len(body) < len(whole):
                            more = con.recv(65536)
                            self.assertTrue(more, "the connection ended early")
                            body += more
                        self.assertEqual(body, whole)
                finally:
                    con.close()
                ends = helpers.wait_for_log(
                    self.log, lambda r: r.get("kind") == "trickle_end" and r.get("total") == len(whole)
                    and r.get("sent") == (piece if hang_up else len(whole)), timeout=20)
                self.assertEqual(len(ends), 1, "the stand-in went on sending to nobody")
                self.assertEqual(ends[0]["reason"], "client closed" if hang_up else "complete")

    def test_a_streamed_reply_announces_no_length_and_may_never_end(self):
        import base64
        import socket
        target = "/pcclient/DownLoadPic/skin0.zip"
        whole = get(self.port, target)[1]
        given = b"given body " * 100
        for extra, body, endless in (({}, whole, False),
                                     ({"body_b64": base64.b64encode(given).decode()}, given, False),
                                     ({"endless": True}, whole, True)):
            with self.subTest(endless=endless, given=body == given):
                fault = {"party": "web", "mode": "stream", "path": target, "times": 1}
                fault.update(extra)
                self.assertEqual(control(self.s, "POST", "/faults", fault)[0], 200)
                con = socket.create_connection(("127.0.0.1", self.port), timeout=60)
                try:
                    con.sendall(("GET %s HTTP/1.1\r\nHost: localhost:%d\r\n\r\n"
                                 % (target, self.port)).encode())
                    data = b""
                    while b"\r\n\r\n" not in data:
                        data += con.recv(65536)
                    head, got = data.split(b"\r\n\r\n", 1)
                    self.assertNotIn(b"content-length", head.lower())
                    # Endless: well past the body, then the client hangs up.
                    goal = len(body) + (1 << 20 if endless else 0)
                    while len(got) < goal:
                        more = con.recv(65536)
                        if not more:
                            break
                        got += more
                    self.assertEqual(got[:len(body)], body)
                    if endless:
                        self.assertGreaterEqual(len(got), goal)
                    else:
                        self.assertEqual(got, body)
                        self.assertEqual(con.recv(65536), b"", "the connection stays open")
                finally:
                    con.close()
                reason = "client closed" if endless else "complete"
                ends = helpers.wait_for_log(
                    self.log, lambda r: r.get("kind") == "stream_end" and r.get("reason") == reason
                    and (endless or r.get("sent") == len(body)), timeout=60)
                self.assertTrue(ends, "no end of the stream logged as %s" % reason)

    def test_a_trickle_fault_needs_a_positive_gap_and_piece(self):
        for extra in ({"gap": 0}, {"gap": "1"}, {"piece": 0}, {"piece": 1.5}):
            with self.subTest(extra):
                fault = {"party": "web", "mode": "trickle"}
                fault.update(extra)
                self.assertEqual(control(self.s, "POST", "/faults", fault)[0], 400)


class SkinsFolderTest(unittest.TestCase):
    def test_a_generated_skins_folder_is_served(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, "ocean", "img"))
        for name, data in (("ocean/my.ini", b"[TextColor]\r\nDefault=1,2,3\r\n"),
                           ("ocean/preview.jpg", b"\xff\xd8fake"),
                           ("ocean/img/bg.png", b"png")):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        s = helpers.start_private(["web"], skins_dir=folder)
        self.addCleanup(helpers.stop_private, s)
        port = s.info["parties"]["web"]["http_port"]
        zf = zipfile.ZipFile(io.BytesIO(get(port, "/pcclient/DownLoadPic/PrivewSkin.zip")[1]))
        self.assertEqual(zf.read("PrivewSkin/skin0.jpg"), b"\xff\xd8fake")
        pack = zipfile.ZipFile(io.BytesIO(get(port, "/pcclient/DownLoadPic/skin0.zip")[1]))
        self.assertEqual(pack.read("skin0/skin0.ini"), b"[TextColor]\r\nDefault=1,2,3\r\n")
        self.assertEqual(pack.read("skin0/img/bg.png"), b"png")
        self.assertNotIn("skin0/preview.jpg", pack.namelist())

    def test_a_skin_folder_without_preview_is_refused(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, "bare"))
        open(os.path.join(folder, "bare", "skin.ini"), "w").close()
        with self.assertRaises(ValueError):
            helpers.start_private(["web"], skins_dir=folder)


REPO = os.path.dirname(helpers.SERVICES)
# The generator needs Pillow, which Debian's python3 has (python3-pil).
SKIN_PYTHON = "/usr/bin/python3"


def skin_table():
    """(kind, section, key, overlay) of every skin key."""
    pat = re.compile(r'^SKIN_ENTRY\((\w+),\s*\w+,\s*"(\w*)",\s*"(\w*)",\s*(\w+)\)')
    with open(os.path.join(REPO, "src", "skin", "SkinTable.inc"), encoding="utf-8") as f:
        return [m.groups() for m in map(pat.match, f) if m]


class GeneratedOnlineSkinsTest(unittest.TestCase):
    def test_generated_online_skins_are_complete_overlays_with_their_pictures(self):
        probe = subprocess.run([SKIN_PYTHON, "-c", "import PIL"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("the skin generator needs %s with Pillow (Debian's python3-pil)"
                          % SKIN_PYTHON)
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        subprocess.run([SKIN_PYTHON, "-B", os.path.join(REPO, "assets", "skin", "make_skin.py"),
                        "--table", os.path.join(REPO, "src", "skin", "SkinTable.inc"),
                        "--online-out", folder], check=True, capture_output=True)
        # A skin sorted in front moves the generated ones off their own numbers.
        shutil.copytree(os.path.join(helpers.SERVICES, "fixture", "skins", "placeholder-blue"),
                        os.path.join(folder, "a-first"))
        s = helpers.start_private(["web"], skins_dir=folder)
        self.addCleanup(helpers.stop_private, s)
        port = s.info["parties"]["web"]["http_port"]

        zf = zipfile.ZipFile(io.BytesIO(get(port, "/pcclient/DownLoadPic/PrivewSkin.zip")[1]))
        ini = configparser.ConfigParser(interpolation=None)
        ini.read_string(zf.read("PrivewSkin/PreviewSkin.ini").decode("ascii"))
        self.assertEqual(ini.sections(), ["skin0", "skin1", "skin2", "skin3"])
        for n in (1, 2, 3):
            png = zf.read("PrivewSkin/" + ini["skin%d" % n]["Image"])
            # the chooser draws its tiles 220 x 120
            self.assertEqual(struct.unpack(">II", png[16:24]), (220, 120))

        table = skin_table()
        for n in (1, 2, 3):
            status, data, _ = get(port, "/pcclient/DownLoadPic/skin%d.zip" % n)
            self.assertEqual(status, 200)
            pack = zipfile.ZipFile(io.BytesIO(data))
            names = set(pack.namelist())
            skin = configparser.ConfigParser(interpolation=None)
            skin.optionxform = str
            skin.read_string(pack.read("skin%d/skin%d.ini" % (n, n)).decode("gbk"))
            # every key of skin.ini but the lists, also those an applied skin
            # cannot change, so that each skin file reads whole on its own
            allowed = {(sec, key) for kind, sec, key, ov in table if kind != "List"}
            self.assertEqual({(sec, key) for sec in skin.sections() for key in skin[sec]}, allowed)
            for kind, sec, key, ov in table:
                if (sec, key) not in allowed:
                    continue
                value = skin[sec][key]
                if kind == "Colour":
                    self.assertRegex(value, r"^\d+,\d+,\d+$")
                    continue
                # joined names start from the skin file's folder (skinN\ after
                # unpacking), plain ones from Skins\Default
                path = ("skin%d/" % n + value) if kind == "Joined" else value
                self.assertTrue(path.replace("\\", "/") in names,
                                "[%s] %s=%s: not in pack %d" % (sec, key, value, n))


if __name__ == "__main__":
    unittest.main()
