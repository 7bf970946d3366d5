import select
import socket
import struct
import time
import unittest

import helpers
from helpers import DEMO, ConfClient, control
from standin_lib import conference as conf
from standin_lib.common import wait_until

FAST = {"on_start": [{"after": 0.05, "member": "each", "status": 3},
                     {"after": 0.2, "member": "each", "status": 1}],
        "on_add": [{"after": 0.05, "member": "added", "status": 1}],
        "on_del": [{"after": 0.05, "member": "removed", "status": 2}]}


class Rc4Test(unittest.TestCase):
    def test_known_vectors(self):
        for key, plain, cipher in ((b"Key", b"Plaintext", "bbf316e8d940af0ad3"),
                                   (b"Wiki", b"pedia", "1021bf0420"),
                                   (b"Secret", b"Attack at dawn", "45a01f645fc35b383552544b9bf5")):
            with self.subTest(key=key):
                self.assertEqual(conf.rc4(key, plain).hex(), cipher)
                self.assertEqual(conf.rc4(key, bytes.fromhex(cipher)), plain)

    def test_request_layout(self):
        # Start with three single-digit numbers: 109 body bytes, tail "1,2,3".
        body = conf.build_request(conf.CONF_START, 0, "1", "36912", "1,2,3")
        self.assertEqual(len(body), 109)
        wire = conf.encode_message(b"VONARIC2024", conf.CONF_START, body)
        self.assertEqual(struct.unpack(">III", wire[:12]), (1, 101, 109))
        self.assertEqual(body[4:6], b"1\0")
        self.assertEqual(body[54:60], b"36912\0")
        self.assertEqual(body[104:], b"1,2,3")
        again = conf.encode_message(b"VONARIC2024", conf.CONF_START, body)
        self.assertEqual(wire, again)  # keystream restarts per message


class ConferenceServiceTest(unittest.TestCase):
    def setUp(self):
        self.s = helpers.start_private(["conference"])
        self.port = self.s.info["parties"]["conference"]["port"]
        self.log = self.s.info["parties"]["conference"]["log"]
        control(self.s, "POST", "/conference/script", FAST)
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        helpers.stop_private(self.s)

    def client(self):
        c = ConfClient(self.port)
        self.clients.append(c)
        return c

    def start(self, c, members):
        c.send(conf.CONF_START, 0, members[0], ",".join(members) if len(members) > 1
               else members[0] + ",")
        return c.recv_reply()

    def test_a_whole_conference(self):
        c = self.client()
        members = [DEMO, "13612345678", "13798765432"]
        self.assertEqual(self.start(c, members), (conf.CONF_START_RESP, 501, 0))
        got = [c.recv_reply() for _ in range(6)]
        self.assertEqual(got, [(9, 501, "%s:3" % m) for m in members] +
                         [(9, 501, "%s:1" % m) for m in members])
        c.send(conf.CONF_ADD_MEM, 501, DEMO, "15011112222")
        self.assertEqual(c.recv_reply(), (conf.CONF_ADD_MEM_RESP, 501, 0))
        self.assertEqual(c.recv_reply(), (9, 501, "15011112222:1"))
        c.send(conf.CONF_DEL_MEM, 501, DEMO, "13612345678")
        self.assertEqual(c.recv_reply(), (conf.CONF_DEL_MEM_RESP, 501, 0))
        self.assertEqual(c.recv_reply(), (9, 501, "13612345678:2"))
        state = control(self.s, "GET", "/conference/state")[1]
        self.assertEqual(state["conferences"][0]["members"],
                         [DEMO, "13798765432", "15011112222"])
        c.send(conf.CONF_STOP, 501, DEMO, "")
        self.assertEqual(c.recv_reply(), (conf.CONF_STOP_RESP, 501, 0))
        self.assertEqual(control(self.s, "GET", "/conference/state")[1]["conferences"], [])
        # The next conference gets the next number; a one-number list ends with ",".
        self.assertEqual(self.start(c, [DEMO]), (conf.CONF_START_RESP, 502, 0))

        inbound = [r for r in helpers.read_log(self.log, "message") if r["dir"] == "in"]
        first = inbound[0]
        self.assertEqual((first["type_name"], first["protocol"], first["problems"]),
                         ("CONF_START", 101, []))
        self.assertEqual(first["decoded"]["members"], members)
        self.assertEqual(first["decoded"]["password"], helpers.SERVICE["fixed_password"])
        self.assertEqual([r["type_name"] for r in inbound],
                         ["CONF_START", "CONF_ADD_MEM", "CONF_DEL_MEM", "CONF_STOP", "CONF_START"])

    def test_refusals(self):
        other = "13900139000"
        cases = [
            # (name, message, expected reply)
            ("wrong password", (conf.CONF_START, 0, DEMO, DEMO + ",1361", "11111"),
             (conf.CONF_START_RESP, 0, 100)),
            ("unknown own number", (conf.CONF_START, 0, "13000000000", "13000000000,1361", None),
             (conf.CONF_START_RESP, 0, 100)),
            ("own number not first", (conf.CONF_START, 0, DEMO, "1361," + DEMO, None),
             (conf.CONF_START_RESP, 0, 400)),
            ("too many members", (conf.CONF_START, 0, DEMO, ",".join([DEMO] + [
                "1360000000%d" % i for i in range(8)]), None), (conf.CONF_START_RESP, 0, 10)),
            ("add to no conference", (conf.CONF_ADD_MEM, 1000, DEMO, "1361", None),
             (conf.CONF_ADD_MEM_RESP, 1000, 200)),
            ("stop of no conference", (conf.CONF_STOP, 77, DEMO, "", None),
             (conf.CONF_STOP_RESP, 77, 200)),
        ]
        c = self.client()
        for name, (t, num, own, tail, password), reply in cases:
            with self.subTest(name):
                c.send(t, num, own, tail, password)
                self.assertEqual(c.recv_reply(), reply)
        # A second start for a number already in a conference.
        self.assertEqual(self.start(c, [other, DEMO]), (conf.CONF_START_RESP, 501, 0))
        d = self.client()
        self.assertEqual(self.start(d, [other, "1361"]), (conf.CONF_START_RESP, 0, 201))

    def test_bad_frames_are_dropped(self):
        control(self.s, "POST", "/conference/script", {"on_start": []})
        c = self.client()
        c.send(conf.CONF_START, 0, DEMO, DEMO + ",1361", protocol=102)
        c.send_raw(struct.pack(">III", conf.CONF_START_RESP, 101, 8) + bytes(8))
        self.assertEqual(self.start(c, [DEMO, "1361"])[2], 0)  # nothing answered before
        c.send_raw(struct.pack(">III", conf.CONF_START, 101, 1 << 20))
        c.sock.settimeout(5)
        self.assertEqual(c.sock.recv(100), b"")  # connection closed
        outcomes = [(r.get("type"), r["outcome"]) for r in helpers.read_log(self.log, "message")
                    if r["dir"] == "in"]
        self.assertEqual(outcomes, [(1, "ignored"), (2, "ignored"), (1, "handled"),
                                    (1, "refused")])

    def test_scripts_and_pushed_messages(self):
        control(self.s, "POST", "/conference/script", {
            "start_result": 301})
        c = self.client()
        self.assertEqual(self.start(c, [DEMO, "1361"]), (conf.CONF_START_RESP, 0, 301))
        control(self.s, "POST", "/conference/script", {
            "start_result": 0, "conf_number": 77,
            "on_start": [{"after": 0.05, "text": "1361:17"},
                         {"after": 0.1, "member": "own", "status": 2}]})
        self.assertEqual(self.start(c, [DEMO, "1361"]), (conf.CONF_START_RESP, 77, 0))
        self.assertEqual(c.recv_reply(), (9, 77, "1361:17"))
        self.assertEqual(c.recv_reply(), (9, 77, DEMO + ":2"))
        sent = control(self.s, "POST", "/conference/send",
                       {"type": 8, "conf_number": 78, "result": 0, "own_number": DEMO})[1]
        self.assertEqual(sent["sent"], 1)
        self.assertEqual(c.recv_reply(), (conf.CONF_STOP_RESP, 78, 0))

    def test_a_scripts_steps_arrive_in_their_order(self):
        # Steps due at one moment keep the script's order, and an earlier
        # step is never overtaken by a later one, however busy the machine.
        steps = [{"after": 0.05, "text": "1361:%d" % i} for i in range(1, 31)]
        steps.append({"after": 0.06, "member": "own", "status": 2})
        control(self.s, "POST", "/conference/script", {
            "start_result": 0, "conf_number": 78, "on_start": steps})
        c = self.client()
        self.assertEqual(self.start(c, [DEMO, "1361"]), (conf.CONF_START_RESP, 78, 0))
        got = [c.recv_reply()[2] for _ in range(31)]
        self.assertEqual(got, ["1361:%d" % i for i in range(1, 31)] + [DEMO + ":2"])

    def test_hostile_modes(self):
        c = self.client()

        def arm(mode, **extra):
            control(self.s, "POST", "/faults", dict(party="conference", mode=mode, types=[2],
                                                    times=1, **extra))

        # Split: the reply comes in several pieces, which together are the message.
        arm("split", pieces=3, gap=0.15)
        c.send(conf.CONF_START, 0, DEMO, DEMO + ",1361")
        c.sock.settimeout(5)
        pieces = []
        data = b""
        while len(data) < 20:
            chunk = c.sock.recv(100)
            pieces.append(len(chunk))
            data += chunk
        self.assertGreaterEqual(len(pieces), 3)
        self.assertLess(pieces[0], 12)  # the header itself is cut
        self.assertEqual(struct.unpack(">III", data[:12]), (2, 101, 8))
        self.assertEqual(struct.unpack(">II", conf.rc4(c.key, data[12:20])), (501, 0))
        c.send(conf.CONF_STOP, 501, DEMO, "")
        time.sleep(0.3)
        c.close()

        # Oversize: a header claiming more than any buffer, then data.
        c = self.client()
        arm("oversize", length=1 << 20, send=20000)
        self.start_raw(c)
        head = c._exact(12)
        self.assertEqual(struct.unpack(">III", head), (2, 101, 1 << 20))
        self.assertEqual(len(c._exact(20000)), 20000)
        c.close()
        time.sleep(0.2)  # the server drops the conference with the connection

        # Closed in the middle of a message.
        c = self.client()
        arm("close_mid")
        self.start_raw(c)
        data = self.read_to_close(c)
        self.assertEqual(len(data), 12 + 4)
        self.assertEqual(struct.unpack(">III", data[:12]), (2, 101, 8))

    def test_hostile_modes_can_pick_an_account(self):
        other = "13900139000"
        control(self.s, "POST", "/conference/script", {"on_start": []})
        control(self.s, "POST", "/faults", {"party": "conference", "mode": "close_mid",
                                            "account": other, "types": [2]})
        cases = [
            # (own number, bytes of the start reply before the connection ends;
            #  None: the whole reply arrives)
            (DEMO, None),
            ("13700137000", None),
            (other, 12 + 4),
        ]
        for own, cut_at in cases:
            with self.subTest(own):
                c = self.client()
                c.send(conf.CONF_START, 0, own, own + ",13612345678")
                if cut_at is None:
                    self.assertEqual(c.recv_reply()[0::2], (conf.CONF_START_RESP, 0))
                    continue
                self.assertEqual(len(self.read_to_close(c)), cut_at)

    def test_controls_close_connections_between_messages(self):
        control(self.s, "POST", "/conference/script", {"on_start": []})
        other = "13900139000"
        a, b, idle = self.client(), self.client(), self.client()
        self.assertEqual(self.start(a, [DEMO, "1361"])[2], 0)
        self.assertEqual(self.start(b, [other, "1362"])[2], 0)
        cases = [
            # (control request, body, answer, connections closed, connections left)
            ("/conference/drop", {"own_number": "13700137000"}, {"dropped": 0}, [], [a, b, idle]),
            ("/conference/drop", {"own_number": DEMO}, {"dropped": 1}, [a], [b, idle]),
            ("/conference/close", None, {"closed": 2}, [b, idle], []),
        ]
        for path, body, answer, closed, left in cases:
            with self.subTest(path=path, body=body):
                self.assertEqual(control(self.s, "POST", path, body), (200, answer))
                for c in closed:
                    self.assertEqual(self.read_to_close(c), b"")  # no message before the end
                for c in left:
                    c.sock.setblocking(False)
                    with self.assertRaises(BlockingIOError):  # still open, nothing waiting
                        c.sock.recv(1)
                    c.sock.setblocking(True)
        self.assertEqual(control(self.s, "POST", "/conference/drop", {})[0], 400)
        self.assertTrue(wait_until(lambda: [r["reason"] for r in helpers.read_log(
            self.log, "disconnect")] == ["closed by the control"] * 3))
        self.assertEqual(control(self.s, "GET", "/conference/state")[1]["conferences"], [])

    def test_held_connections_wait_until_resumed(self):
        before = self.client()
        # Taken by the service, not only queued by the system: a connection
        # still in the listening queue would wait out the hold too.
        self.assertTrue(helpers.wait_for_log(self.log, lambda r: r.get("kind") == "connect"))
        status, answer = control(self.s, "POST", "/conference/hold", {"hold": True})
        self.assertEqual(status, 200)
        self.assertGreater(answer["fillers"], 0)
        # A connect now waits: the system drops its SYN.
        waiting = socket.socket()
        waiting.setblocking(False)
        waiting.connect_ex(("127.0.0.1", self.port))
        self.assertEqual(select.select([], [waiting], [], 1.5)[1], [])
        # A connection taken before the hold still answers.
        self.assertEqual(self.start(before, [DEMO, "1361"])[2], 0)
        self.assertEqual(control(self.s, "POST", "/conference/hold", {"hold": False}),
                         (200, {"held": False, "fillers": 0}))
        # The waiting connect completes at its next SYN and is served, the fillers are not.
        self.assertNotEqual(select.select([], [waiting], [], 10)[1], [])
        self.assertEqual(waiting.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR), 0)
        waiting.setblocking(True)
        c = ConfClient.__new__(ConfClient)
        c.key, c.sock = helpers.SERVICE["conference_key"].encode(), waiting
        self.clients.append(c)
        self.assertEqual(self.start(c, ["13900139000", "1362"])[2], 0)
        # The one taken before and the one that waited.
        self.assertEqual(len(helpers.read_log(self.log, "connect")), 2)
        self.assertEqual(control(self.s, "POST", "/conference/hold", {"hold": 1})[0], 400)

    def read_to_close(self, c):
        """Every byte the server sends until it closes the connection."""
        c.sock.settimeout(5)
        data = b""
        while True:
            chunk = c.sock.recv(100)
            if not chunk:
                return data
            data += chunk

    def start_raw(self, c):
        c.send(conf.CONF_START, 0, DEMO, DEMO + ",1361")


if __name__ == "__main__":
    unittest.main()
