"""The SIP stand-in against a small UA that speaks like the program's library."""

import os
import sys
import threading
import time
import unittest

SERVICES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if SERVICES not in sys.path:
    sys.path.insert(0, SERVICES)

from sip.client import Client, Rtp  # noqa: E402
from sip.media import parse_sdp  # noqa: E402
from sip.message import new_tag, response_to  # noqa: E402
from sip.standin import SipStandin  # noqa: E402

DEMO, DEMO_PASSWORD = "13800138000", "123456"
FIXED = "36912"


class StandinCase(unittest.TestCase):
    def setUp(self):
        self.standin = SipStandin.from_fixture(ring_ms=50, no_answer_ms=300, hangup_after_ms=300)
        self.port = self.standin.start()
        self.server = ("127.0.0.1", self.port)
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.standin.stop()

    def media(self):
        rtp = Rtp()
        self.clients.append(rtp)
        return rtp

    def client(self, user=DEMO, password=DEMO_PASSWORD):
        c = Client(self.server, user, password)
        self.clients.append(c)
        return c

    def log(self, kind):
        status, body = self.standin.control("GET", "/sip/log?kind=" + kind)
        self.assertEqual(200, status)
        return body["records"]

    def wait_log(self, kind, count=1, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            records = self.log(kind)
            if len(records) >= count:
                return records
            time.sleep(0.02)
        self.fail("no %d %r records: %r" % (count, kind, self.log(kind)))

    # A call the program places: the INVITE as last sent, and the first answer.
    def invite(self, ua, dialled, rtp):
        msg = ua.new_request("INVITE", "sip:%s@%s" % (dialled, ua.domain), body=rtp.sdp())
        first = ua.transact(msg, final=False)
        invite = getattr(ua, "last_request", msg)
        return invite, first

    def final(self, ua, invite):
        return ua.wait_response(invite, timeout=30)

    def wait_call_state(self, call_id, state, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            _, body = self.standin.control("GET", "/sip/calls")
            if any(c["id"] == call_id and c["state"] == state for c in body["calls"]):
                return
            time.sleep(0.02)
        self.fail("call %s never %s: %r" % (call_id, state, body))


class RegistrarTest(StandinCase):
    def test_challenges_then_binds_the_contact_and_unbinds_on_expires_zero(self):
        ua = self.client()
        resp = ua.register(expires=120)
        self.assertEqual(200, resp.status)
        self.assertIn("expires=120", resp.get("Contact"))
        self.assertIn(DEMO, self.standin.control("GET", "/sip/bindings")[1]["bindings"])
        self.assertEqual(200, ua.register(expires=0).status)
        self.assertNotIn(DEMO, self.standin.control("GET", "/sip/bindings")[1]["bindings"])

    def test_refuses_a_wrong_password_and_an_unknown_account(self):
        for user, password in ((DEMO, "654321"), ("13512345678", "123456")):
            with self.subTest(user=user):
                self.assertEqual(403, self.client(user, password).register().status)
        self.assertEqual({}, self.standin.control("GET", "/sip/bindings")[1]["bindings"])


class RegisterFaultTest(StandinCase):
    def fault(self, **body):
        status, answer = self.standin.control("POST", "/sip/register_fault", body)
        self.assertEqual(200, status, answer)

    def test_a_late_answer_comes_after_the_delay_and_binds(self):
        self.fault(number=DEMO, delay_s=0.6)
        ua = self.client()
        started = time.monotonic()
        resp = ua.register()
        self.assertEqual(200, resp.status)
        self.assertGreaterEqual(time.monotonic() - started, 0.6)
        self.assertEqual(1, len(self.log("register_held")))
        self.assertIn(DEMO, self.standin.control("GET", "/sip/bindings")[1]["bindings"])

    def test_a_status_refuses_and_never_answers_nothing_for_that_number_only(self):
        self.fault(number=DEMO, status=503, reason="Service Unavailable")
        self.fault(number="13900139000", never=True)
        refused = self.client().register()
        self.assertEqual((503, "Service Unavailable"), (refused.status, refused.reason))
        self.assertIsNone(self.client("13900139000", "654321").register(timeout=0.8))
        self.assertEqual(200, self.client("13700137000", "111111").register().status)
        bindings = self.standin.control("GET", "/sip/bindings")[1]["bindings"]
        self.assertEqual(["13700137000"], sorted(bindings))

    def test_unregistering_passes_and_clear_answers_what_was_held(self):
        self.fault(number=DEMO, never=True)
        ua = self.client()
        self.assertEqual(200, ua.register(expires=0).status)
        answers = []
        worker = threading.Thread(target=lambda: answers.append(ua.register()))
        worker.start()
        self.wait_log("register_held")
        self.fault(number=DEMO, clear=True)
        worker.join(10)
        self.assertEqual([200], [a.status for a in answers])
        self.assertEqual(1, len(self.log("register_released")))
        self.assertEqual(200, ua.register().status)

    def test_a_fault_needs_a_number_and_a_kind(self):
        for body in ({"delay_s": 1}, {"number": DEMO}):
            with self.subTest(body=body):
                self.assertEqual(400, self.standin.control("POST", "/sip/register_fault", body)[0])


class ServiceMessageTest(StandinCase):
    def test_balance_and_level_come_back_as_messages_from_service_addresses(self):
        ua = self.client()
        for service, text in (("balance", "remainmoney:12.50\r\nuserlevel:2\r\n"),
                              ("level", "userlevel:2\r\n")):
            with self.subTest(service=service):
                self.assertEqual(200, ua.ask(service).status)
                req, _ = ua.wait_request("MESSAGE")
                self.assertIsNotNone(req)
                self.assertIn("sip:%s@" % service, req.get("From"))
                self.assertEqual(text, req.text_body())

    def test_a_hold_keeps_the_numbers_answers_until_released_in_order(self):
        ua = self.client()
        other = self.client("13900139000", "654321")
        self.assertEqual(200, self.standin.control("POST", "/sip/service_hold", {"number": DEMO})[0])
        self.assertEqual(200, ua.ask("balance").status)
        self.assertEqual(200, ua.ask("level").status)
        self.wait_log("service_held", 2)
        # Another number's answer is not held.
        self.assertEqual(200, other.ask("balance").status)
        req, _ = other.wait_request("MESSAGE")
        self.assertEqual("remainmoney:3.00\r\nuserlevel:0\r\n", req.text_body())
        req, _ = ua.wait_request("MESSAGE", timeout=0.5)
        self.assertIsNone(req)
        status, _ = self.standin.control("POST", "/sip/service_hold", {"number": DEMO, "release": True})
        self.assertEqual(200, status)
        bodies = [ua.wait_request("MESSAGE")[0].text_body() for _ in range(2)]
        self.assertEqual(["remainmoney:12.50\r\nuserlevel:2\r\n", "userlevel:2\r\n"], bodies)
        self.assertEqual(2, len(self.log("service_released")))
        self.assertEqual(400, self.standin.control("POST", "/sip/service_hold", {})[0])

    def test_a_release_that_keeps_the_hold_holds_the_answers_asked_after_it(self):
        ua = self.client()
        self.assertEqual(200, self.standin.control("POST", "/sip/service_hold", {"number": DEMO})[0])
        self.assertEqual(200, ua.ask("balance").status)
        self.wait_log("service_held", 1)
        status, reply = self.standin.control("POST", "/sip/service_hold",
                                             {"number": DEMO, "release": True, "keep": True})
        self.assertEqual(200, status)
        self.assertEqual([DEMO], reply["holding"])
        req, _ = ua.wait_request("MESSAGE")
        self.assertEqual("remainmoney:12.50\r\nuserlevel:2\r\n", req.text_body())
        self.assertEqual(200, ua.ask("balance").status)
        self.wait_log("service_held", 2)
        req, _ = ua.wait_request("MESSAGE", timeout=0.5)
        self.assertIsNone(req)
        self.assertEqual(200, self.standin.control("POST", "/sip/service_hold",
                                                   {"number": DEMO, "release": True})[0])
        self.assertEqual("remainmoney:12.50\r\nuserlevel:2\r\n", ua.wait_request("MESSAGE")[0].text_body())

    def test_a_service_question_needs_the_accounts_password(self):
        self.assertEqual(403, self.client(DEMO, "bad").ask("balance").status)

    def test_sign_in_result_goes_to_the_registered_account_unasked(self):
        ua = self.client()
        ua.register()
        status, _ = self.standin.control("POST", "/sip/signin", {"to": DEMO, "reward": "2.00"})
        self.assertEqual(200, status)
        req, _ = ua.wait_request("MESSAGE")
        self.assertIn("sip:signin@", req.get("From"))
        self.assertEqual("reward:2.00\r\nbalance:14.50\r\nresult:0\r\n", req.text_body())


class PasswordRequestTest(StandinCase):
    def request(self, phone, password=FIXED):
        ua = self.client(phone, password)
        return ua.register(headers=[("X-Vonari-Request", "password")], expires=0)

    def test_valid_phone_gets_a_password_by_sms_that_then_logs_in(self):
        self.assertEqual(200, self.request("13512345678").status)
        sms = self.wait_log("sms")[0]
        self.assertEqual("13512345678", sms["to"])
        self.assertTrue(sms["new_account"])
        self.assertIn(sms["password"], sms["text"])
        self.assertEqual({}, self.standin.control("GET", "/sip/bindings")[1]["bindings"])
        self.assertEqual(200, self.client("13512345678", sms["password"]).register().status)

    def test_existing_account_gets_a_new_password(self):
        self.assertEqual(200, self.request(DEMO).status)
        sms = self.wait_log("sms")[0]
        self.assertFalse(sms["new_account"])
        self.assertEqual(403, self.client(DEMO, DEMO_PASSWORD).register().status)

    def test_wrong_input_is_refused_with_the_services_reason(self):
        cases = (("12345", FIXED, 400, "Invalid number"),
                 ("1351234567x", FIXED, 400, "Invalid number"),
                 ("13512345678", "11111", 403, "Forbidden"))
        for phone, password, status, reason in cases:
            with self.subTest(phone=phone, password=password):
                resp = self.request(phone, password)
                self.assertEqual((status, reason), (resp.status, resp.reason))
        self.assertEqual([], self.log("sms"))


class CallSimulatorTest(StandinCase):
    def test_outcome_follows_the_dialled_number(self):
        cases = (("9213900139486", 486), ("9213900139603", 603), ("9213900139404", 404),
                 ("9213900139480", 480), ("9513900139000", 404), ("92", 404))
        for dialled, status in cases:
            with self.subTest(dialled=dialled):
                ua, rtp = self.client(), self.media()
                invite, _ = self.invite(ua, dialled, rtp)
                resp = self.final(ua, invite)
                self.assertEqual(status, resp.status)
                ua.ack_failure(invite, resp)

    def test_answered_call_echoes_audio_and_decodes_digits_then_charges_the_charged_route(self):
        ua, rtp = self.client(), self.media()
        invite, _ = self.invite(ua, "9313900139000", rtp)
        resp = self.final(ua, invite)
        self.assertEqual(200, resp.status)
        host, port, _ = parse_sdp(resp.body)
        rtp.remote = (host, port)
        ack = ua.new_request("ACK", invite.uri, to=resp.get("To"), call_id=invite.call_id)
        ack.set("From", invite.get("From"))
        ua.send(ack)
        rtp.send_audio(5)
        self.assertGreaterEqual(len(rtp.received(5)), 5)
        for key in "15#":
            rtp.send_digit(key)
        bye = ua.new_request("BYE", "sip:%s" % ua.domain, to=resp.get("To"),
                             call_id=invite.call_id, cseq=invite.cseq[0] + 1)
        bye.set("From", invite.get("From"))
        self.assertEqual(200, ua.transact(bye).status)
        end = self.wait_log("call_end")[0]
        self.assertEqual(("15#", "charged", 10), (end["digits"], end["route"], end["charged_fen"]))
        self.assertEqual(["1", "5", "#"], [r["digit"] for r in self.log("dtmf")])

    def test_a_control_overrides_the_next_outcome(self):
        self.standin.control("POST", "/sip/outcome", {"outcome": "busy"})
        ua, rtp = self.client(), self.media()
        invite, _ = self.invite(ua, "9213900139000", rtp)
        self.assertEqual(486, self.final(ua, invite).status)

    def test_hangup_outcome_answers_then_sends_bye(self):
        self.standin.control("POST", "/sip/outcome", {"outcome": "hangup", "after_ms": 200})
        ua, rtp = self.client(), self.media()
        invite, _ = self.invite(ua, "9213900139000", rtp)
        resp = self.final(ua, invite)
        self.assertEqual(200, resp.status)
        ack = ua.new_request("ACK", invite.uri, to=resp.get("To"), call_id=invite.call_id)
        ack.set("From", invite.get("From"))
        ua.send(ack)
        bye, _ = ua.wait_request("BYE", timeout=30)
        self.assertIsNotNone(bye)
        self.assertEqual(invite.call_id, bye.call_id)


    def call_summary(self, call_id):
        _, body = self.standin.control("GET", "/sip/calls")
        return next(c for c in body["calls"] if c["id"] == call_id)

    def test_a_silenced_far_end_sends_nothing_more_and_still_answers_a_bye(self):
        ua, rtp = self.client(), self.media()
        invite, _ = self.invite(ua, "9213900139000", rtp)
        resp = self.final(ua, invite)
        rtp.remote = parse_sdp(resp.body)[:2]
        ack = ua.new_request("ACK", invite.uri, to=resp.get("To"), call_id=invite.call_id)
        ack.set("From", invite.get("From"))
        ua.send(ack)
        rtp.send_audio(3)
        self.assertGreaterEqual(len(rtp.received(3)), 3)  # echoed while it lasts
        self.assertEqual(404, self.standin.control("POST", "/sip/silence", {"id": "nobody"})[0])
        self.assertEqual(200, self.standin.control("POST", "/sip/silence",
                                                   {"id": invite.call_id})[0])
        self.assertEqual(invite.call_id, self.wait_log("silenced")[0]["call"])
        sent = self.call_summary(invite.call_id)["rtp_sent"]
        before = self.call_summary(invite.call_id)["rtp_received"]
        rtp.send_audio(5)
        rtp.send_digit("7")
        self.assertEqual("7", self.wait_log("dtmf")[0]["digit"])  # still heard
        summary = self.call_summary(invite.call_id)
        self.assertGreaterEqual(summary["rtp_received"], before + 5)
        self.assertEqual(sent, summary["rtp_sent"])  # but nothing goes back
        bye = ua.new_request("BYE", "sip:%s" % ua.domain, to=resp.get("To"),
                             call_id=invite.call_id, cseq=invite.cseq[0] + 1)
        bye.set("From", invite.get("From"))
        self.assertEqual(200, ua.transact(bye).status)
        self.assertEqual(409, self.standin.control("POST", "/sip/silence",
                                                   {"id": invite.call_id})[0])


class RingingTest(StandinCase):
    """How long the far end rings, per call, and early media."""

    def test_early_media_brings_the_far_ends_audio_before_the_answer(self):
        self.standin.control("POST", "/sip/outcome", {"outcome": "early_media", "ring_ms": 600000})
        ua, rtp = self.client(), self.media()
        invite, first = self.invite(ua, "9213900139000", rtp)
        while first is not None and first.status == 100:
            first = ua.wait_response(invite, timeout=30, final=False)
        self.assertEqual(183, first.status)
        host, port, _ = parse_sdp(first.body)
        self.assertTrue(host and port)
        rtp.remote = (host, port)
        rtp.send_audio(5)
        self.assertGreaterEqual(len(rtp.received(3)), 3)  # the echo, while it still rings
        self.wait_call_state(invite.call_id, "ringing")
        self.assertEqual(200, self.standin.control("POST", "/sip/answer", {"id": invite.call_id})[0])
        resp = self.final(ua, invite)
        self.assertEqual(200, resp.status)
        self.assertEqual((host, port), parse_sdp(resp.body)[:2])  # the same media goes on
        self.assertEqual("early_media", self.log("invite")[-1]["outcome"])

    def test_ring_time_belongs_to_the_call_it_was_queued_for(self):
        self.standin.control("POST", "/sip/outcome",
                             {"outcome": "answer", "number": "13900139001", "ring_ms": 600000})
        self.standin.control("POST", "/sip/outcome",
                             {"outcome": "busy", "number": "13900139002", "ring_ms": 0})
        long_ua, short_ua = self.client(), self.client()
        long_invite, _ = self.invite(long_ua, "9213900139001", self.media())
        short_invite, _ = self.invite(short_ua, "9313900139002", self.media())
        self.assertEqual(486, self.final(short_ua, short_invite).status)
        self.wait_call_state(long_invite.call_id, "ringing")
        self.assertEqual(200, self.standin.control("POST", "/sip/answer",
                                                   {"id": long_invite.call_id})[0])
        self.assertEqual(200, self.final(long_ua, long_invite).status)
        # Answered once: a second answer is refused, and so is a call nobody placed.
        self.assertEqual(409, self.standin.control("POST", "/sip/answer",
                                                   {"id": long_invite.call_id})[0])
        self.assertEqual(404, self.standin.control("POST", "/sip/answer", {"id": "nobody"})[0])

    def test_ring_time_zero_answers_at_once_and_a_bad_one_is_refused(self):
        for bad in (-1, "10", 1.5, True):
            with self.subTest(ring_ms=bad):
                status, _ = self.standin.control("POST", "/sip/outcome",
                                                 {"outcome": "answer", "ring_ms": bad})
                self.assertEqual(400, status)
        # The stand-in's own ring time would outlast the test's wait.
        self.standin.ring_ms = 600000
        self.standin.control("POST", "/sip/outcome", {"outcome": "answer", "ring_ms": 0})
        ua = self.client()
        invite, _ = self.invite(ua, "9213900139000", self.media())
        self.assertEqual(200, self.final(ua, invite).status)


class IncomingCallTest(StandinCase):
    def test_places_a_call_to_the_registered_account_and_cancels_it(self):
        ua = self.client()
        ua.register()
        status, body = self.standin.control("POST", "/sip/call", {"to": DEMO,
                                                                   "from": "13900139000"})
        self.assertEqual(200, status)
        invite, addr = ua.wait_request("INVITE")
        self.assertIn("sip:13900139000@", invite.get("From"))
        tag = new_tag()
        ua.send(response_to(invite, 180, "Ringing", tag), addr)
        self.wait_call_state(body["id"], "ringing")  # a CANCEL only after a provisional answer
        self.assertEqual(200, self.standin.control("POST", "/sip/cancel", {"id": body["id"]})[0])
        cancel, addr = ua.wait_request("CANCEL")
        ua.send(response_to(cancel, 200, "OK", tag), addr)
        ua.send(response_to(invite, 487, "Request Terminated", tag), addr)
        ack, _ = ua.wait_request("ACK")
        self.assertIsNotNone(ack)
        self.assertEqual("cancelled", self.wait_log("call_end")[0]["how"])

    def test_answered_incoming_call_sends_audio_and_hangs_up_on_request(self):
        ua, rtp = self.client(), self.media()
        ua.register()
        _, body = self.standin.control("POST", "/sip/call", {"to": DEMO})
        invite, addr = ua.wait_request("INVITE")
        ok = response_to(invite, 200, "OK", new_tag())
        ok.add("Contact", "<%s>" % ua.contact)
        ok.add("Content-Type", "application/sdp")
        ok.body = rtp.sdp()
        ua.send(ok, addr)
        self.assertIsNotNone(ua.wait_request("ACK")[0])
        host, port, _ = parse_sdp(invite.body)
        rtp.remote = (host, port)
        rtp.send_audio(2)  # lets the stand-in learn where we are
        self.assertGreater(len(rtp.received(4)), 3)
        self.assertEqual(200, self.standin.control("POST", "/sip/hangup", {"id": body["id"]})[0])
        self.assertIsNotNone(ua.wait_request("BYE")[0])

    def test_an_unregistered_account_cannot_be_called(self):
        self.assertEqual(404, self.standin.control("POST", "/sip/call", {"to": DEMO})[0])


if __name__ == "__main__":
    unittest.main()


class JoinedTest(unittest.TestCase):
    """With the other stand-ins: one account state, one control port."""

    def setUp(self):
        import helpers
        self.helpers = helpers
        self.s = helpers.start_private(["account", "sip"], sip_port=0)
        self.addCleanup(helpers.stop_private, self.s)
        port = self.s.info["parties"]["sip"]["port"]
        self.ua = Client(("127.0.0.1", port), DEMO, DEMO_PASSWORD)
        self.addCleanup(self.ua.close)

    def balance(self):
        self.assertEqual(200, self.ua.ask("balance").status)
        req, _ = self.ua.wait_request("MESSAGE")
        return req.text_body()

    def test_balance_follows_the_account_service_and_controls_reach_the_sip_side(self):
        self.assertEqual("remainmoney:12.50\r\nuserlevel:2\r\n", self.balance())
        status, _, reply = self.helpers.post(self.s.info["parties"]["account"]["port"],
                                             "/Application/sign.do", {"user_number": DEMO})
        self.assertEqual((200, "success"), (status, reply["result"]))
        self.assertNotEqual("remainmoney:12.50\r\nuserlevel:2\r\n", self.balance())

        self.ua.register()
        status, _ = self.helpers.control(self.s, "POST", "/sip/signin",
                                         {"to": DEMO, "result": 1})
        self.assertEqual(200, status)
        req, _ = self.ua.wait_request("MESSAGE")
        self.assertTrue(req.text_body().endswith("result:1\r\n"))
        status, body = self.helpers.control(self.s, "GET", "/sip/log?kind=register")
        self.assertEqual((200, DEMO), (status, body["records"][0]["number"]))
        self.assertEqual("127.0.0.1:%d" % self.s.info["parties"]["sip"]["port"],
                         self.s.info["service_ini"]["SipServer"])
