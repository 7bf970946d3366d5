"""Account web service: HTTPS POST with a JSON body, UTF-8 JSON replies."""

import datetime
import hashlib
import json
import re

from .common import yuan, yuan_text, to_fen
from .httpbase import HttpParty, Reply, flip_fields, flip_leaves, remove_fields

PATH_CONTACTS = "/Application/contact/download.do"
PATH_GROUPS = "/Application/vonari/confgroup.jsp"
PATH_SYSMSG = "/Application/vonari/sysmsg.jsp"
PATH_SIGN = "/Application/sign.do"
PATH_QUALITY = "/Application/vonari/cq.jsp"
PATH_RECHARGE = "/user/user/recharge/recharge.jsp"

# The program's fixed header list, in its order, with the values that never change.
EXPECTED_HEADERS = ["appkey", "devicetype", "deviceid", "devicename", "mac", "marketid",
                    "osversion", "appversion", "protocol", "token", "language"]
FIXED_HEADER_VALUES = {"devicetype": "Windows", "devicename": "PC", "marketid": "301",
                       "appversion": "3.2.0", "protocol": "1", "token": "", "language": "CN"}
# The program sends "token" with an empty value (libcurl sends a header
# written "token;" as "token:"), so every one of them must arrive.
OPTIONAL_HEADERS = set()

# What "missing_fields" removes when a test names no field: the data the program reads.
DEFAULT_MISSING = {
    PATH_CONTACTS: ["contact_list"], PATH_GROUPS: ["group_list"], PATH_SYSMSG: ["msg_list"],
    PATH_SIGN: ["balance"], PATH_RECHARGE: ["text"], PATH_QUALITY: ["text"],
}

TIME_RE = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}")
# The dial pad keeps an outgoing call's time to the minute; a waiting call
# declined during it replaces that with a time to the second.
CALLTIME_RE = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}(:\d{2})?")


class Refused(Exception):
    def __init__(self, status, text, detail):
        super().__init__(detail)
        self.status = status
        self.text = text
        self.detail = detail


def bad(detail, text="请求格式错误"):
    return Refused(400, text, detail)


def failed(text, detail):
    """A refusal of the service itself: HTTP 200, result "failed"."""
    return Refused(200, text, detail)


def md5_hex(data):
    return hashlib.md5(data).hexdigest()


def pin_of(password):
    return md5_hex(md5_hex(password.encode("utf-8")).encode("ascii"))


def need(obj, key, kind, where):
    if not isinstance(obj, dict) or key not in obj:
        raise bad("%s: field %r is missing" % (where, key))
    value = obj[key]
    if kind is str and not isinstance(value, str):
        raise bad("%s: field %r must be a JSON string, not %s" % (where, key, type(value).__name__))
    if kind is int and (isinstance(value, bool) or not isinstance(value, int)):
        raise bad("%s: field %r must be a JSON integer, not %s" % (where, key, type(value).__name__))
    if kind is list and not isinstance(value, list):
        raise bad("%s: field %r must be a JSON array" % (where, key))
    return value


def only_context(body, where):
    ctx = need(body, "context", list, where)
    if len(ctx) != 1 or not isinstance(ctx[0], dict):
        raise bad("%s: context must be an array of exactly one object" % where)
    return ctx[0]


def compact_forms(obj):
    """The bytes a compact, key-sorted writer produces, with and without \\u escapes."""
    forms = set()
    for ascii_only in (False, True):
        text = json.dumps(obj, ensure_ascii=ascii_only, separators=(",", ":"), sort_keys=True)
        forms.add((text + "\n").encode("utf-8"))
    return forms


class AccountService(HttpParty):
    name = "account"

    def __init__(self, store, fixture, log, faults, control=None, appkey=None,
                 sysmsg_mode="once"):
        super().__init__(log, faults, control)
        self.store = store
        self.fixture = fixture
        self.appkey = appkey or fixture["service"]["appkey"]
        self.sysmsg_mode = sysmsg_mode
        sign = fixture.get("sign_in", {})
        self.sign_reward_fen = to_fen(sign.get("reward", 0.5))
        self.sign_per_day = int(sign.get("per_day", 3))
        self.routes = {
            PATH_CONTACTS: self.contact_download,
            PATH_GROUPS: self.call_groups,
            PATH_SYSMSG: self.system_messages,
            PATH_SIGN: self.sign_in,
            PATH_QUALITY: self.call_quality,
            PATH_RECHARGE: self.recharge,
        }

    # -- request inspection -------------------------------------------

    @staticmethod
    def parse_body(req):
        """(json value or None, text or None, problem or None); JSON whatever the content type."""
        try:
            text = req.body.decode("utf-8")
        except UnicodeDecodeError as e:
            return None, None, "body is not UTF-8 (%s)" % e
        try:
            return json.loads(text), text, None
        except ValueError as e:
            return None, text, "body is not JSON (%s)" % e

    def operation_of(self, req):
        value, _, _ = self.parse_body(req)
        oper = value.get("oper_type") if isinstance(value, dict) else None
        return oper if isinstance(oper, str) else None

    def accounts_of(self, req):
        value, _, _ = self.parse_body(req)
        found = set()
        if isinstance(value, dict):
            places = [value]
            ctx = value.get("context")
            if isinstance(ctx, list):
                places.extend(c for c in ctx if isinstance(c, dict))
            for place in places:
                for key in ("user_number", "telnumber", "clgnum", "cldnum"):
                    if isinstance(place.get(key), str):
                        found.add(place[key])
        return found

    def header_problems(self, req):
        problems = []
        names = []
        for line in req.header_lines:
            name, sep, value = line.partition(":")
            lname = name.lower()
            if lname in EXPECTED_HEADERS:
                names.append(lname)
                if value.startswith(" ") or value.startswith("\t"):
                    problems.append("header %s has a blank after the colon" % name)
                if name != lname:
                    problems.append("header %s is not in lower case" % name)
        for h in EXPECTED_HEADERS:
            count = names.count(h)
            if count == 0 and h not in OPTIONAL_HEADERS:
                problems.append("header %s is missing" % h)
            if count > 1:
                problems.append("header %s appears %d times" % (h, count))
        order = [h for h in EXPECTED_HEADERS if h in names]
        if [n for n in names if n in order] != order:
            problems.append("headers are not in the order " + ",".join(EXPECTED_HEADERS))
        for h, want in FIXED_HEADER_VALUES.items():
            got = req.header(h)
            if got is not None and got != want:
                problems.append("header %s is %r, expected %r" % (h, got, want))
        if req.header("deviceid") is not None and req.header("deviceid") != req.header("mac"):
            problems.append("headers deviceid and mac differ")
        if req.header("appkey") is not None and req.header("appkey") != self.appkey:
            problems.append("header appkey is not the service's application key")
        return problems

    def describe_request(self, req):
        value, text, problem = self.parse_body(req)
        out = {"body_text": text, "body_json": value, "body_problem": problem,
               "header_problems": self.header_problems(req)}
        if value is not None:
            out["body_compact"] = req.body in compact_forms(value)
            out["body_ends_with_line_feed"] = req.body.endswith(b"\n")
        return out

    # -- answering ------------------------------------------------------

    def answer(self, req):
        try:
            if req.method != "POST":
                raise Refused(405, "请求方法错误", "only POST is served")
            handler = self.routes.get(req.path)
            if handler is None:
                raise Refused(404, "请求的地址不存在", "no such path: %s" % req.path)
            if req.header("appkey") != self.appkey:
                raise Refused(403, "非法的应用", "appkey header missing or wrong")
            value, _, problem = self.parse_body(req)
            if problem:
                raise bad(problem)
            if not isinstance(value, dict):
                raise bad("body must be a JSON object")
            obj = handler(value)
            return Reply.of_json(obj), {"outcome": "answered"}
        except Refused as r:
            status_info = {"outcome": "refused", "refusal": r.detail}
            return Reply.of_json({"result": "failed", "text": r.text, "detail": r.detail},
                                 r.status), status_info

    def mutate(self, fault, reply, req):
        if reply.json is None or fault["mode"] not in ("missing_fields", "wrong_types"):
            return reply
        if fault["mode"] == "missing_fields":
            fields = fault.get("fields") or DEFAULT_MISSING.get(req.path, [])
            obj = remove_fields(reply.json, fields)
        else:
            fields = fault.get("fields")
            obj = flip_fields(reply.json, fields) if fields else flip_leaves(reply.json)
        out = Reply.of_json(obj, reply.status)
        return out

    def _account(self, con, number):
        row = con.execute("SELECT * FROM accounts WHERE number=?", (number,)).fetchone()
        if row is None:
            raise failed("用户不存在", "unknown account %s" % number)
        return row

    # -- the requests ---------------------------------------------------

    def contact_download(self, body):
        number = need(body, "user_number", str, "download")
        pin = need(body, "pin", str, "download")

        def run(con):
            acc = self._account(con, number)
            if pin != pin_of(acc["password"]):
                raise failed("验证失败，请重新登录", "pin does not match the account's password")
            rows = con.execute("SELECT name, number, isvnuser FROM contacts WHERE account=? "
                               "ORDER BY seq", (number,)).fetchall()
            return {"result": "success",
                    "contact_list": [{"name": r["name"], "number": r["number"],
                                      "isvnuser": r["isvnuser"]} for r in rows]}
        return self.store.run(run)

    def call_groups(self, body):
        oper = need(body, "oper_type", str, "confgroup")
        ctx = only_context(body, "confgroup")
        number = need(ctx, "user_number", str, "confgroup context")
        if oper == "query":
            return self.store.run(lambda con: self._query_groups(con, number))
        if oper in ("add", "update"):
            group = self._group_from(ctx)
            return self.store.run(lambda con: self._save_group(con, number, group, oper))
        if oper == "delete":
            group_id = need(ctx, "group_id", str, "confgroup context")
            return self.store.run(lambda con: self._delete_group(con, number, group_id))
        raise bad("oper_type %r is none of query, add, update, delete" % oper)

    @staticmethod
    def _group_from(ctx):
        where = "confgroup context"
        group = {k: need(ctx, k, str, where) for k in
                 ("group_id", "group_name", "group_type", "update_time")}
        if group["group_id"] == "":
            raise failed("群组标识为空", "group_id is empty")
        if not TIME_RE.fullmatch(group["update_time"]):
            raise bad("update_time %r is not YYYY-MM-DD hh:mm:ss" % group["update_time"])
        members = need(ctx, "member", list, where)
        group["member"] = []
        for i, m in enumerate(members):
            phone = need(m, "phone", str, "member %d" % i)
            name = need(m, "name", str, "member %d" % i)
            group["member"].append({"phone": phone, "name": name})
        return group

    def _query_groups(self, con, number):
        self._account(con, number)
        rows = con.execute("SELECT * FROM call_groups WHERE account=? ORDER BY seq",
                           (number,)).fetchall()
        return {"result": "success", "group_list": [
            {"group_name": r["group_name"], "group_type": r["group_type"],
             "group_id": r["group_id"], "update_time": r["update_time"],
             "member": json.loads(r["members"])} for r in rows]}

    def _save_group(self, con, number, group, oper):
        self._account(con, number)
        exists = con.execute("SELECT 1 FROM call_groups WHERE account=? AND group_id=?",
                             (number, group["group_id"])).fetchone()
        members = json.dumps(group["member"], ensure_ascii=False)
        if oper == "add":
            if exists:
                raise failed("群组已存在", "group %s exists already" % group["group_id"])
            seq = con.execute("SELECT COALESCE(MAX(seq), -1) + 1 FROM call_groups "
                              "WHERE account=?", (number,)).fetchone()[0]
            con.execute("INSERT INTO call_groups VALUES (?,?,?,?,?,?,?)",
                        (number, group["group_id"], seq, group["group_name"],
                         group["group_type"], group["update_time"], members))
            return {"result": "success", "text": "添加成功"}
        if not exists:
            raise failed("群组不存在", "no group %s" % group["group_id"])
        con.execute("UPDATE call_groups SET group_name=?, group_type=?, update_time=?, members=? "
                    "WHERE account=? AND group_id=?",
                    (group["group_name"], group["group_type"], group["update_time"], members,
                     number, group["group_id"]))
        return {"result": "success", "text": "修改成功"}

    def _delete_group(self, con, number, group_id):
        self._account(con, number)
        cur = con.execute("DELETE FROM call_groups WHERE account=? AND group_id=?",
                          (number, group_id))
        if cur.rowcount == 0:
            raise failed("群组不存在", "no group %s" % group_id)
        return {"result": "success", "text": "删除成功"}

    def system_messages(self, body):
        oper = need(body, "oper_type", str, "sysmsg")
        if oper != "query":
            raise bad("oper_type must be query")
        number = need(only_context(body, "sysmsg"), "user_number", str, "sysmsg context")

        def run(con):
            self._account(con, number)
            rows = con.execute(
                "SELECT id, publish_time, msg_body FROM messages WHERE account=? OR account IS "
                "NULL ORDER BY publish_time, id", (number,)).fetchall()
            if self.sysmsg_mode == "once":
                done = {r[0] for r in con.execute(
                    "SELECT message_id FROM deliveries WHERE account=?", (number,))}
                rows = [r for r in rows if r["id"] not in done]
            for r in rows:
                con.execute("INSERT OR IGNORE INTO deliveries VALUES (?,?)", (number, r["id"]))
            return {"result": "success", "msg_list": [
                {"publish_time": r["publish_time"], "msg_body": r["msg_body"]} for r in rows]}
        return self.store.run(run)

    def sign_in(self, body):
        number = need(body, "user_number", str, "sign")

        def run(con):
            acc = self._account(con, number)
            today = datetime.date.today().isoformat()
            row = con.execute("SELECT count FROM signins WHERE account=? AND day=?",
                              (number, today)).fetchone()
            count = row["count"] if row else 0
            if count >= self.sign_per_day:
                return {"result": "failed", "balance": yuan(acc["balance_fen"]),
                        "text": "今天已经签到%d次了，明天再来吧！" % self.sign_per_day}
            balance = acc["balance_fen"] + self.sign_reward_fen
            con.execute("UPDATE accounts SET balance_fen=? WHERE number=?", (balance, number))
            con.execute("INSERT OR REPLACE INTO signins VALUES (?,?,?)", (number, today, count + 1))
            left = self.sign_per_day - count - 1
            return {"result": "success", "balance": yuan(balance),
                    "text": "签到成功，获得%s元话费！\r\n今天还可以签到%d次" %
                            (yuan_text(self.sign_reward_fen), left)}
        return self.store.run(run)

    QUALITY_FIELDS = (("calltime", str), ("calltype", int), ("cldnum", str), ("clgnum", str),
                      ("conntiontime", str), ("context", str), ("duration", int),
                      ("nettype", str), ("quality", int), ("timezone", str), ("type", int))

    def call_quality(self, body):
        for key, kind in self.QUALITY_FIELDS:
            need(body, key, kind, "call quality")
        extra = sorted(set(body) - {k for k, _ in self.QUALITY_FIELDS})
        if extra:
            raise bad("call quality: unexpected fields %s" % ", ".join(extra))
        if body["quality"] not in (1, 2, 3):
            raise bad("quality must be 1, 2 or 3")
        if body["calltype"] not in (1, 2) or body["type"] != body["calltype"]:
            raise bad("calltype must be 1 or 2 and type the same")
        if body["calltype"] == 1 and not CALLTIME_RE.fullmatch(body["calltime"]):
            raise bad("calltime of an outgoing call must be YYYY-MM-DD hh:mm[:ss]")
        if body["calltype"] == 2 and body["calltime"] != "":
            raise bad("calltime of an incoming call must be empty")
        if body["duration"] < 0:
            raise bad("duration must not be negative")

        def run(con):
            con.execute("INSERT INTO quality_reports (received_at, report) VALUES (?,?)",
                        (datetime.datetime.now().isoformat(timespec="seconds"),
                         json.dumps(body, ensure_ascii=False)))
            return {"result": "success", "text": "感谢您的反馈"}
        return self.store.run(run)

    def recharge(self, body):
        kind = need(body, "rechargetype", str, "recharge")
        ctx = only_context(body, "recharge")
        card_no = need(ctx, "cardnumber", str, "recharge context")
        card_pw = need(ctx, "cardpassword", str, "recharge context")
        target = need(ctx, "telnumber", str, "recharge context")
        if kind != "normal":
            raise failed("不支持的充值方式", "rechargetype %r is not normal" % kind)

        def run(con):
            acc = con.execute("SELECT * FROM accounts WHERE number=?", (target,)).fetchone()
            if acc is None:
                raise failed("充值号码不存在，请核对后再试", "unknown account %s" % target)
            card = con.execute("SELECT * FROM cards WHERE cardnumber=?", (card_no,)).fetchone()
            if card is None or card["cardpassword"] != card_pw:
                raise failed("充值卡卡号或密码错误", "wrong card number or password")
            if card["used_by"]:
                raise failed("该充值卡已被使用", "card %s used by %s" % (card_no, card["used_by"]))
            balance = acc["balance_fen"] + card["value_fen"]
            con.execute("UPDATE accounts SET balance_fen=? WHERE number=?", (balance, target))
            con.execute("UPDATE cards SET used_by=?, used_at=? WHERE cardnumber=?",
                        (target, datetime.datetime.now().isoformat(timespec="seconds"), card_no))
            return {"result": "success",
                    "text": "充值成功，已为%s充值%s元，当前余额%s元" %
                            (target, yuan_text(card["value_fen"]), yuan_text(balance))}
        return self.store.run(run)
