import base64
import http.client
import json
import ssl
import time
import unittest

import helpers
from helpers import DEMO, DEMO_PASSWORD, post, control, fast_writer

GROUPS = "/Application/vonari/confgroup.jsp"
SIGN = "/Application/sign.do"
DOWNLOAD = "/Application/contact/download.do"
SYSMSG = "/Application/vonari/sysmsg.jsp"
QUALITY = "/Application/vonari/cq.jsp"
RECHARGE = "/user/user/recharge/recharge.jsp"

QUALITY_REPORT = {"calltime": "2024-06-05 09:07", "calltype": 1, "cldnum": "13612345678",
                  "clgnum": DEMO, "conntiontime": "2024-06-05 09:07:03", "context": "just feedback",
                  "duration": 0, "nettype": "wifi", "quality": 3, "timezone": "Asia/Shanghai",
                  "type": 1}


def ctx(**fields):
    return {"context": [fields]}


class AccountServiceTest(unittest.TestCase):
    def setUp(self):
        self.s = helpers.start_private(["account"])
        self.port = self.s.info["parties"]["account"]["port"]
        self.log = self.s.info["parties"]["account"]["log"]

    def tearDown(self):
        helpers.stop_private(self.s)

    def snapshot(self, number=DEMO):
        return control(self.s, "GET", "/state/account?number=" + number)[1]

    def test_each_request_answers_as_the_program_reads_it(self):
        status, raw, reply = post(self.port, DOWNLOAD, {"user_number": DEMO,
                                                        "pin": helpers.pin(DEMO_PASSWORD)})
        self.assertEqual(status, 200)
        contacts = reply["contact_list"]
        self.assertEqual(contacts[0], {"name": "张伟", "number": "13900139000", "isvnuser": 1})
        self.assertEqual(len(contacts), 8)
        self.assertIn("张伟".encode("utf-8"), raw)  # raw UTF-8, not \u escapes

        reply = post(self.port, GROUPS, dict(ctx(user_number=DEMO), oper_type="query"))[2]
        self.assertEqual([g["group_name"] for g in reply["group_list"]], ["家人", "同事"])
        first = reply["group_list"][0]
        self.assertEqual(sorted(first), ["group_id", "group_name", "group_type", "member",
                                         "update_time"])
        self.assertEqual(first["member"][0], {"phone": "13612345678", "name": "李娜"})

        msgs = post(self.port, SYSMSG, dict(ctx(user_number=DEMO), oper_type="query"))[2]
        self.assertEqual(len(msgs["msg_list"]), 3)
        self.assertEqual(sorted(msgs["msg_list"][0]), ["msg_body", "publish_time"])
        again = post(self.port, SYSMSG, dict(ctx(user_number=DEMO), oper_type="query"))[2]
        self.assertEqual(again["msg_list"], [])  # each message is delivered once

        texts = []
        for expected_balance in (13, 13.5, 14):
            reply = post(self.port, SIGN, {"user_number": DEMO})[2]
            self.assertEqual((reply["result"], reply["balance"]), ("success", expected_balance))
            texts.append(reply["text"])
        self.assertIn("\r\n", texts[0])
        refused = post(self.port, SIGN, {"user_number": DEMO})[2]
        self.assertEqual((refused["result"], refused["balance"]), ("failed", 14))

        reply = post(self.port, QUALITY, QUALITY_REPORT)[2]
        self.assertEqual(reply["result"], "success")
        reports = control(self.s, "GET", "/state/quality_reports")[1]["reports"]
        self.assertEqual(reports, [QUALITY_REPORT])

        body = {"context": [{"cardnumber": "8800000000000001", "cardpassword": "12345678",
                             "telnumber": DEMO}], "rechargetype": "normal"}
        reply = post(self.port, RECHARGE, body)[2]
        self.assertEqual(reply["result"], "success")
        self.assertIn("64.00", reply["text"])
        self.assertEqual(self.snapshot()["balance_fen"], 6400)
        self.assertIn("已被使用", post(self.port, RECHARGE, body)[2]["text"])

    def test_contacts_and_messages_added_at_run_time_reach_the_program(self):
        status, reply = control(self.s, "POST", "/state/contacts", {
            "number": "13700137000",
            "contacts": [{"name": "新朋友", "number": "13512345678", "isvnuser": 1},
                         {"name": "Zhang", "number": "13512345679"}]})
        self.assertEqual((status, reply), (200, {"added": 2}))
        contacts = post(self.port, DOWNLOAD, {"user_number": "13700137000",
                                              "pin": helpers.pin("111111")})[2]["contact_list"]
        self.assertEqual(contacts, [{"name": "新朋友", "number": "13512345678", "isvnuser": 1},
                                    {"name": "Zhang", "number": "13512345679", "isvnuser": 0}])

        # Two messages of one second, one for every account.
        self.assertEqual(control(self.s, "POST", "/state/messages", {
            "number": "13700137000",
            "messages": [{"publish_time": "2024-07-01 09:00:00", "msg_body": "第一条"},
                         {"publish_time": "2024-07-01 09:00:00", "msg_body": "第二条"}]}),
            (200, {"added": 2}))
        self.assertEqual(control(self.s, "POST", "/state/messages", {
            "number": None, "messages": [{"publish_time": "2024-07-02 09:00:00",
                                          "msg_body": "全体"}]}), (200, {"added": 1}))
        msgs = post(self.port, SYSMSG, dict(ctx(user_number="13700137000"),
                                            oper_type="query"))[2]["msg_list"]
        self.assertEqual([m["msg_body"] for m in msgs][-3:], ["第一条", "第二条", "全体"])

        for path, body in (("/state/contacts", {"number": "19999999999", "contacts": []}),
                           ("/state/contacts", {"number": "13700137000", "contacts": [{"name": 1}]}),
                           ("/state/messages", {"number": "13700137000", "messages": "x"})):
            self.assertEqual(control(self.s, "POST", path, body)[0], 400, path)

    def test_call_groups_added_at_run_time_come_after_the_accounts_own(self):
        made = [{"group_id": "g-%d" % i, "group_name": "组%d" % i, "group_type": "private",
                 "update_time": "2024-07-01 09:00:00", "member": [{"phone": "1501111%04d" % i, "name": "成员"}]}
                for i in range(3)]
        self.assertEqual(control(self.s, "POST", "/state/groups", {"number": DEMO, "groups": made}),
                         (200, {"added": 3}))
        listed = post(self.port, GROUPS, dict(ctx(user_number=DEMO), oper_type="query"))[2]["group_list"]
        self.assertEqual([g["group_name"] for g in listed], ["家人", "同事", "组0", "组1", "组2"])
        self.assertEqual(listed[-1]["member"], [{"phone": "15011110002", "name": "成员"}])
        for body in ({"number": "19999999999", "groups": []}, {"number": DEMO, "groups": [{"group_id": 1}]},
                     {"number": DEMO, "groups": "x"}):
            self.assertEqual(control(self.s, "POST", "/state/groups", body)[0], 400, body)

    def test_call_groups_are_kept_per_account_and_id(self):
        new_id = "0192a3b4-c5d6-47e8-9f00-112233445566"
        group = dict(group_id=new_id, user_number=DEMO, group_name="球友", group_type="private",
                     update_time="2024-01-05 09:07:03",
                     member=[{"phone": "15011112222", "name": "杨磊"}])
        steps = [
            (dict(ctx(**group), oper_type="add"), "success"),
            (dict(ctx(**group), oper_type="add"), "failed"),  # same id again
            (dict(ctx(**dict(group, group_name="篮球", member=[])), oper_type="update"), "success"),
            (dict(ctx(user_number=DEMO, group_id=new_id), oper_type="delete"), "success"),
            (dict(ctx(user_number=DEMO, group_id=new_id), oper_type="delete"), "failed"),
        ]
        seen = []
        for body, result in steps:
            with self.subTest(oper=body["oper_type"], result=result):
                self.assertEqual(post(self.port, GROUPS, body)[2]["result"], result)
            seen.append([(g["group_name"], len(g["member"])) for g in self.snapshot()["groups"]
                         if g["group_id"] == new_id])
        self.assertEqual(seen, [[("球友", 1)], [("球友", 1)], [("篮球", 0)], [], []])
        # Another account's groups are untouched.
        self.assertEqual(len(self.snapshot("13900139000")["groups"]), 1)

    def test_bad_requests_are_refused(self):
        good_headers = helpers.program_header_lines()
        cases = [
            # (name, path, body, headers, method, status, text fragment)
            ("wrong pin", DOWNLOAD, {"user_number": DEMO, "pin": helpers.pin("000000")},
             None, "POST", 200, "验证失败"),
            ("wrong appkey", SIGN, {"user_number": DEMO},
             helpers.program_header_lines(appkey="XXXXXXXXXXXXX"), "POST", 403, None),
            ("no appkey", SIGN, {"user_number": DEMO}, good_headers[1:], "POST", 403, None),
            ("not JSON", SIGN, b"user_number=13800138000", None, "POST", 400, None),
            ("GBK body", GROUPS, '{"context":[{"user_number":"13800138000","group_id":"x",'
             '"group_name":"家人","group_type":"private","update_time":"2024-01-01 00:00:00",'
             '"member":[]}],"oper_type":"add"}\n'.encode("gbk"), None, "POST", 400, None),
            ("number as JSON number", SIGN, {"user_number": 13800138000}, None, "POST", 400, None),
            ("missing field", DOWNLOAD, {"user_number": DEMO}, None, "POST", 400, None),
            ("two context objects", SYSMSG, {"context": [{"user_number": DEMO}] * 2,
                                             "oper_type": "query"}, None, "POST", 400, None),
            ("unknown oper_type", GROUPS, dict(ctx(user_number=DEMO), oper_type="list"),
             None, "POST", 400, None),
            ("badly formed update_time", GROUPS, dict(ctx(
                group_id="g1", user_number=DEMO, group_name="a", group_type="private",
                update_time="2024-1-5 9:07:03", member=[]), oper_type="add"),
             None, "POST", 400, None),
            ("quality out of range", QUALITY, dict(QUALITY_REPORT, quality=4), None, "POST",
             400, None),
            ("duration as text", QUALITY, dict(QUALITY_REPORT, duration="0"), None, "POST",
             400, None),
            ("unknown account", SIGN, {"user_number": "13000000000"}, None, "POST", 200,
             "用户不存在"),
            ("wrong card password", RECHARGE, {"context": [{"cardnumber": "8800000000000002",
                                                            "cardpassword": "1",
                                                            "telnumber": DEMO}],
                                               "rechargetype": "normal"}, None, "POST", 200,
             "卡号或密码错误"),
            ("GET", SIGN, b"", None, "GET", 405, None),
            ("unknown path", "/Application/Sign.do", {"user_number": DEMO}, None, "POST", 404,
             None),
        ]
        for name, path, body, headers, method, status, text in cases:
            with self.subTest(name):
                got_status, raw, reply = post(self.port, path, body, headers, method)
                self.assertEqual(got_status, status)
                self.assertEqual(reply["result"], "failed")
                if text:
                    self.assertIn(text, reply["text"])
        self.assertEqual(self.snapshot()["balance_fen"], 1250)
        self.assertEqual(len(self.snapshot()["groups"]), 2)

    def test_call_quality_reports_take_each_calltime_the_program_sends(self):
        incoming = dict(QUALITY_REPORT, calltime="", calltype=2, type=2, clgnum="13612345678",
                        cldnum=DEMO)
        cases = [
            # (name, report, stored)
            ("outgoing call, placed at a minute", QUALITY_REPORT, True),
            # A waiting call declined during an outgoing one leaves its time with seconds.
            ("outgoing call after a declined waiting call",
             dict(QUALITY_REPORT, calltime="2024-06-05 09:08:41"), True),
            ("accepted incoming call", incoming, True),
            ("outgoing call without a time", dict(QUALITY_REPORT, calltime=""), False),
            ("outgoing call, time cut short", dict(QUALITY_REPORT, calltime="2024-06-05 9:07"),
             False),
            ("incoming call with a time", dict(incoming, calltime="2024-06-05 09:07"), False),
        ]
        for name, report, stored in cases:
            with self.subTest(name):
                before = control(self.s, "GET", "/state/quality_reports")[1]["reports"]
                status, _, reply = post(self.port, QUALITY, report)
                self.assertEqual((status, reply["result"]),
                                 (200, "success") if stored else (400, "failed"))
                after = control(self.s, "GET", "/state/quality_reports")[1]["reports"]
                self.assertEqual(after, before + [report] if stored else before)

    def test_log_holds_the_exact_request(self):
        body = fast_writer(dict(ctx(user_number=DEMO), oper_type="query"))
        post(self.port, GROUPS, body)
        rec = helpers.read_log(self.log, "request")[-1]
        self.assertEqual(base64.b64decode(rec["body_b64"]), body)
        self.assertEqual(rec["path"], GROUPS)
        self.assertEqual(rec["method"], "POST")
        names = [l.split(":", 1)[0] for l in rec["header_lines"]]
        wanted = [n for n, _ in helpers.program_header_lines()]
        self.assertEqual([n for n in names if n in wanted], wanted)
        self.assertIn("appkey:" + helpers.SERVICE["appkey"], rec["header_lines"])
        self.assertEqual(rec["header_problems"], [])
        self.assertTrue(rec["body_compact"])
        self.assertEqual(json.loads(rec["reply"]["text"])["result"], "success")

        # Headers out of order, with a blank after a colon, no line feed at the end.
        headers = helpers.program_header_lines()
        headers[0], headers[1] = headers[1], headers[0]
        headers[2] = ("deviceid", " 00-1A-2B-3C-4D-5E")
        post(self.port, SIGN, json.dumps({"user_number": DEMO}).encode(), headers)
        rec = helpers.read_log(self.log, "request")[-1]
        problems = " | ".join(rec["header_problems"])
        self.assertIn("not in the order", problems)
        self.assertIn("blank after the colon", problems)
        self.assertFalse(rec["body_ends_with_line_feed"])
        self.assertFalse(rec["body_compact"])

    def test_every_one_of_the_eleven_headers_must_arrive(self):
        # The empty "token:" is a header like the others: leaving it out, or
        # any other, is flagged; giving it a value too.
        body = fast_writer({"user_number": DEMO})
        cases = [(name, [hv for hv in helpers.program_header_lines() if hv[0] != name],
                  "header %s is missing" % name)
                 for name in ("token", "language", "appkey")]
        cases.append(("token with a value",
                      [(n, "abc" if n == "token" else v)
                       for n, v in helpers.program_header_lines()],
                      "header token is 'abc', expected ''"))
        for name, headers, problem in cases:
            with self.subTest(name):
                post(self.port, SIGN, body, headers)
                rec = helpers.read_log(self.log, "request")[-1]
                self.assertIn(problem, rec["header_problems"])
        post(self.port, SIGN, body)
        rec = helpers.read_log(self.log, "request")[-1]
        self.assertIn("token:", rec["header_lines"])
        self.assertEqual(rec["header_problems"], [])

    def test_faults(self):
        cases = [
            # (fault, check of (status, raw, reply, seconds))
            ({"mode": "failure_text", "text": "系统维护中"},
             lambda st, raw, r, t: r == {"result": "failed", "text": "系统维护中"}),
            ({"mode": "not_json"}, lambda st, raw, r, t: st == 200 and raw and r is None),
            ({"mode": "empty"}, lambda st, raw, r, t: st == 200 and raw == b""),
            ({"mode": "http500"}, lambda st, raw, r, t: st == 500 and raw.startswith(b"<!DOCTYPE html")),
            ({"mode": "missing_fields"},
             lambda st, raw, r, t: r["result"] == "success" and "balance" not in r),
            ({"mode": "missing_fields", "fields": ["text", "result"]},
             lambda st, raw, r, t: set(r) == {"balance"}),
            ({"mode": "wrong_types", "fields": ["balance"]},
             lambda st, raw, r, t: r["balance"] == "13" and isinstance(r["text"], str)),
            ({"mode": "wrong_types"},
             lambda st, raw, r, t: isinstance(r["balance"], str) and isinstance(r["text"], int)),
            ({"mode": "delay", "seconds": 0.6},
             lambda st, raw, r, t: t >= 0.6 and r["result"] == "success"),
            ({"mode": "body", "status": 302, "body": "moved", "content_type": "text/plain"},
             lambda st, raw, r, t: st == 302 and raw == b"moved"),
        ]
        for fault, check in cases:
            with self.subTest(fault["mode"]):
                control(self.s, "POST", "/state/reset")
                fault = dict(fault, party="account", path=SIGN, account=DEMO, times=1)
                self.assertEqual(control(self.s, "POST", "/faults", fault)[0], 200)
                t0 = time.monotonic()
                status, raw, reply = post(self.port, SIGN, {"user_number": DEMO})
                self.assertTrue(check(status, raw, reply, time.monotonic() - t0),
                                (status, raw))
                # Used once: the next request is answered normally.
                self.assertEqual(post(self.port, SIGN, {"user_number": DEMO})[2]["result"],
                                 "success")
        rec = [r for r in helpers.read_log(self.log, "request") if r["fault"]][-1]
        self.assertEqual(rec["fault"]["mode"], "body")

    def test_faults_match_account_and_path_and_break_the_transport(self):
        control(self.s, "POST", "/faults", {"party": "account", "mode": "empty",
                                            "account": "13900139000"})
        self.assertEqual(post(self.port, SIGN, {"user_number": DEMO})[2]["result"], "success")
        self.assertEqual(post(self.port, SIGN, {"user_number": "13900139000"})[1], b"")
        control(self.s, "POST", "/faults/clear", {})
        self.assertEqual(post(self.port, SIGN, {"user_number": "13900139000"})[2]["result"],
                         "success")
        for mode, error in (("close", http.client.RemoteDisconnected),
                            ("cut", http.client.IncompleteRead)):
            with self.subTest(mode):
                control(self.s, "POST", "/faults", {"party": "account", "mode": mode,
                                                    "path": SYSMSG, "times": 1})
                with self.assertRaises(error):
                    post(self.port, SYSMSG, dict(ctx(user_number=DEMO), oper_type="query"))
        # A broken reply to a request that still took effect.
        before = self.snapshot()["balance_fen"]
        control(self.s, "POST", "/faults", {"party": "account", "mode": "empty", "times": 1,
                                            "process": True})
        self.assertEqual(post(self.port, SIGN, {"user_number": DEMO})[1], b"")
        self.assertEqual(self.snapshot()["balance_fen"], before + 50)

    def test_log_counts_the_requests_of_a_path_still_in_progress(self):
        import threading
        query = dict(ctx(user_number=DEMO), oper_type="query")
        control(self.s, "POST", "/faults", {"party": "account", "mode": "delay", "path": GROUPS,
                                            "delay": 1.5, "times": 2})

        def logged(n):
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                records = [r for r in helpers.read_log(self.log, "request") if r["path"] == GROUPS]
                if len(records) >= n:
                    return records
                time.sleep(0.02)
            self.fail("the stand-in logged fewer than %d group requests" % n)

        first = threading.Thread(target=post, args=(self.port, GROUPS, query))
        first.start()
        logged(1)  # the first is logged before its delay starts
        # Another path alongside is not counted with the groups.
        self.assertEqual(post(self.port, SIGN, {"user_number": DEMO})[0], 200)
        second = threading.Thread(target=post, args=(self.port, GROUPS, query))
        second.start()
        logged(2)
        first.join()
        second.join()
        post(self.port, GROUPS, query)
        counts = [r["path_in_progress"] for r in logged(3)]
        self.assertEqual(counts, [0, 1, 0])
        sign = [r for r in helpers.read_log(self.log, "request") if r["path"] == SIGN]
        self.assertEqual(sign[-1]["path_in_progress"], 0)

    def test_clearing_the_faults_releases_a_delayed_reply(self):
        import threading
        control(self.s, "POST", "/faults", {"party": "account", "mode": "delay", "path": SIGN,
                                            "delay": 600, "times": 1})
        replies = []
        waiter = threading.Thread(target=lambda: replies.append(post(self.port, SIGN, {"user_number": DEMO},
                                                                     timeout=60)))
        waiter.start()
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not any(
                r["path"] == SIGN for r in helpers.read_log(self.log, "request")):
            time.sleep(0.02)
        control(self.s, "POST", "/faults/clear", {})
        waiter.join(60)
        self.assertFalse(waiter.is_alive())
        self.assertEqual(replies[0][2]["result"], "success")

    def test_a_request_held_on_its_way_takes_effect_only_when_its_client_waited(self):
        import socket
        import threading
        rename = lambda name: dict(ctx(user_number=DEMO, group_id="6f1c2a10-2b7e-11ef-8a01-080027a1b2c3",
                                       group_name=name, group_type="private",
                                       update_time="2024-06-10 10:00:00", member=[]),
                                   oper_type="update")

        def wait_for(kind, n):
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                if len(helpers.read_log(self.log, kind)) >= n:
                    return
                time.sleep(0.02)
            self.fail("no %s record" % kind)

        def family_name():
            return [g["group_name"] for g in self.snapshot()["groups"]][0]

        hold = {"party": "account", "mode": "delay", "path": GROUPS, "delay": 600, "times": 1,
                "on_the_way": True}
        # A client that hangs up while the request is held: it never reaches the service.
        control(self.s, "POST", "/faults", hold)
        raw = socket.create_connection(("localhost", self.port), timeout=10)
        sock = helpers.client_tls().wrap_socket(raw, server_hostname="localhost")
        data = helpers.fast_writer(rename("亲人"))
        head = ["POST %s HTTP/1.1" % GROUPS, "Host: localhost:%d" % self.port]
        head += ["%s:%s" % hv for hv in helpers.program_header_lines()]
        head += ["Content-Length: %d" % len(data), "Content-Type: application/x-www-form-urlencoded"]
        sock.sendall(("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + data)
        wait_for("held", 1)
        self.assertEqual(helpers.read_log(self.log, "request"), [])
        sock.close()
        wait_for("dropped", 1)
        self.assertEqual(helpers.read_log(self.log, "dropped")[0]["body_json"]["oper_type"], "update")
        control(self.s, "POST", "/faults/clear", {})
        self.assertEqual(family_name(), "家人")
        self.assertEqual([r for r in helpers.read_log(self.log, "request") if r["path"] == GROUPS], [])

        # One that waits is answered once the faults are cleared, and takes effect then.
        control(self.s, "POST", "/faults", hold)
        replies = []
        waiter = threading.Thread(target=lambda: replies.append(post(self.port, GROUPS, rename("老家"),
                                                                     timeout=60)))
        waiter.start()
        wait_for("held", 2)
        self.assertEqual(family_name(), "家人")
        control(self.s, "POST", "/faults/clear", {})
        waiter.join(60)
        self.assertFalse(waiter.is_alive())
        self.assertEqual(replies[0][2]["result"], "success", replies[0][2])
        self.assertEqual(family_name(), "老家")
        self.assertEqual(len(helpers.read_log(self.log, "dropped")), 1)

    def test_a_fault_for_one_operation_leaves_the_others_and_a_release_keeps_it(self):
        import threading
        family = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3"
        rename = lambda name: dict(ctx(user_number=DEMO, group_id=family, group_name=name,
                                       group_type="private", update_time="2024-06-10 10:00:00",
                                       member=[]), oper_type="update")
        query = dict(ctx(user_number=DEMO), oper_type="query")

        def family_name():
            return [g["group_name"] for g in self.snapshot()["groups"] if g["group_id"] == family][0]

        def wait_for(kind, n):
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                if len(helpers.read_log(self.log, kind)) >= n:
                    return
                time.sleep(0.02)
            self.fail("no %s record" % kind)

        # The next update is held on its way; an update answered by a closed
        # connection, though stored, waits behind it for the update after.
        control(self.s, "POST", "/faults", {"party": "account", "path": GROUPS, "operation": "update",
                                            "mode": "close", "process": True, "times": 1})
        control(self.s, "POST", "/faults", {"party": "account", "path": GROUPS, "operation": "update",
                                            "mode": "delay", "delay": 600, "on_the_way": True, "times": 1})
        replies = []
        waiter = threading.Thread(target=lambda: replies.append(post(self.port, GROUPS, rename("亲人"),
                                                                     timeout=60)))
        waiter.start()
        wait_for("held", 1)
        # A query is no update: neither fault is its.
        status, _, listed = post(self.port, GROUPS, query)
        self.assertEqual((status, listed["result"]), (200, "success"))
        self.assertEqual(len(control(self.s, "GET", "/faults")[1]["faults"]), 1)
        control(self.s, "POST", "/faults/release", {})
        waiter.join(60)
        self.assertFalse(waiter.is_alive())
        self.assertEqual(replies[0][2]["result"], "success", replies[0][2])
        self.assertEqual(family_name(), "亲人")
        # The fault left for the next update stayed through the release.
        with self.assertRaises(Exception):
            post(self.port, GROUPS, rename("老家"))
        self.assertEqual(family_name(), "老家")
        self.assertEqual(control(self.s, "GET", "/faults")[1]["faults"], [])

    def test_a_clear_between_taking_a_delay_and_starting_it_still_releases_it(self):
        import threading
        from standin_lib.common import FaultTable
        faults = FaultTable()
        faults.add({"party": "account", "mode": "delay", "path": SIGN, "delay": 600})
        # The order a request handler and a test's clear can meet in.
        released = faults.release_event()
        fault = faults.take("account", SIGN)
        self.assertEqual(fault["delay"], 600)
        faults.clear()
        waiter = threading.Thread(target=faults.wait_delay, args=(fault["delay"], released))
        waiter.start()
        waiter.join(60)
        self.assertFalse(waiter.is_alive())

    def test_tls_needs_the_test_ca_and_serves_localhost_and_127_0_0_1(self):
        plain = ssl.create_default_context()
        con = http.client.HTTPSConnection("localhost", self.port, context=plain, timeout=5)
        with self.assertRaises(ssl.SSLCertVerificationError):
            con.request("POST", SIGN, body=b"{}")
        con.close()
        status, _, reply = post(self.port, SIGN, {"user_number": DEMO}, host="127.0.0.1")
        self.assertEqual((status, reply["result"]), (200, "success"))
        self.assertTrue(helpers.wait_for_log(self.log, lambda r: r["kind"] == "connection_error"))


if __name__ == "__main__":
    unittest.main()
