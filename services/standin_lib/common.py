"""What every stand-in shares: the fixture, the request log, the fault table."""

import copy
import datetime
import json
import os
import re
import threading
import time

SERVICES_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FIXTURE = os.path.join(SERVICES_DIR, "fixture", "demo.json")

# Values the program's service.ini holds; a fixture's "service" block overrides them.
SERVICE_DEFAULTS = {
    "account_host": "localhost",
    "account_port": 8080,
    "appkey": "VonariPC32001",
    "conference_host": "127.0.0.1",
    "conference_port": 8001,
    "conference_key": "VONARIC2024",
    "fixed_password": "36912",
    "web_port": 8090,
    "web_https_port": 8443,
    "web_base": "http://localhost:8090/",
    "terms_host": "http://localhost:8090/",
    "shop_url": "http://localhost:8090/shop/",
    "control_port": 8099,
    "sip_port": 5060,
}


class FixtureError(ValueError):
    pass


def load_fixture(path=None):
    """Reads a fixture and fills the service block with defaults."""
    path = path or DEFAULT_FIXTURE
    with open(path, "r", encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, dict):
        raise FixtureError("fixture must be a JSON object")
    service = dict(SERVICE_DEFAULTS)
    service.update(data.get("service") or {})
    data["service"] = service
    check_service_values(service)
    numbers = set()
    for acc in data.get("accounts", []):
        num = acc.get("number")
        if not isinstance(num, str) or not num.isdigit():
            raise FixtureError("account number must be a text of digits: %r" % (num,))
        if num in numbers:
            raise FixtureError("account %s appears twice" % num)
        numbers.add(num)
        if not isinstance(acc.get("password"), str) or not acc["password"]:
            raise FixtureError("account %s needs a password" % num)
    data.setdefault("accounts", [])
    data.setdefault("broadcast_messages", [])
    data.setdefault("recharge_cards", [])
    data.setdefault("sign_in", {})
    data.setdefault("conference", {})
    data["_path"] = os.path.abspath(path)
    return data


def check_service_values(service):
    # The program's client only works with values of these exact shapes.
    if not re.fullmatch(r"[A-Z]{7}[0-9]{4}", service["conference_key"]):
        raise FixtureError("conference_key must be 7 upper-case letters and 4 digits")
    if not re.fullmatch(r"[0-9]{5}", service["fixed_password"]):
        raise FixtureError("fixed_password must be 5 digits")
    appkey = service["appkey"]
    if len(appkey) != 13 or not all(0x21 <= ord(c) < 0x7F for c in appkey):
        raise FixtureError("appkey must be 13 printable ASCII characters")
    for key in ("web_base", "terms_host"):
        if not service[key].endswith("/"):
            raise FixtureError("%s must end with '/'" % key)


def now_text():
    return datetime.datetime.now().isoformat(timespec="milliseconds")


class JsonLog:
    """Append-only JSON-lines file, one flushed line per event, ASCII only."""

    def __init__(self, path, fresh=True):
        self.path = path
        self._lock = threading.Lock()
        self._seq = 0
        if path:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            if fresh:
                open(path, "w").close()

    def write(self, record):
        with self._lock:
            self._seq += 1
            line = {"seq": self._seq, "time": now_text()}
            line.update(record)
            if self.path:
                with open(self.path, "a", encoding="ascii") as f:
                    f.write(json.dumps(line, ensure_ascii=True) + "\n")
            return self._seq


def read_log(path, kind=None):
    """Test helper: the records of a log file, optionally of one kind."""
    out = []
    if not os.path.exists(path):
        return out
    with open(path, "r", encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if line:
                rec = json.loads(line)
                if kind is None or rec.get("kind") == kind:
                    out.append(rec)
    return out


HTTP_FAULT_MODES = ("failure_text", "not_json", "empty", "http500", "missing_fields",
                    "wrong_types", "delay", "close", "cut", "body", "status", "trickle", "stream")
CONFERENCE_FAULT_MODES = ("oversize", "split", "close_mid", "silent")
# Modes after which the request still takes effect on the service's state.
PROCESSING_MODES = ("missing_fields", "wrong_types", "delay", "trickle", "stream")


class FaultTable:
    """Faults set by tests: matched by party, path (or message type) and account."""

    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []
        self._next_id = 1
        # Set when faults are cleared: replies held back by a delay go out
        # then, so a test's slow reply never outlives the test.
        self._released = threading.Event()

    def release_event(self):
        """What a clear from now on sets: taken before the fault, so a clear
        that comes between taking a delay and starting it still releases it."""
        with self._lock:
            return self._released

    def wait_delay(self, seconds, released):
        """Sleeps for a delay fault, or until the faults are cleared."""
        released.wait(seconds)

    def add(self, fault):
        fault = self.validate(fault)
        with self._lock:
            fault["id"] = self._next_id
            self._next_id += 1
            self._faults.append(fault)
            return fault["id"]

    @staticmethod
    def validate(fault):
        if not isinstance(fault, dict):
            raise ValueError("a fault is a JSON object")
        fault = copy.deepcopy(fault)
        party = fault.get("party")
        if party not in ("account", "web", "conference"):
            raise ValueError("party must be account, web or conference")
        mode = fault.get("mode")
        modes = CONFERENCE_FAULT_MODES if party == "conference" else HTTP_FAULT_MODES
        if mode not in modes:
            raise ValueError("mode for %s must be one of %s" % (party, ", ".join(modes)))
        times = fault.get("times")
        if times is not None and (not isinstance(times, int) or times < 1):
            raise ValueError("times must be a positive whole number")
        delay = fault.get("delay", fault.get("seconds", 0))
        if not isinstance(delay, (int, float)) or delay < 0:
            raise ValueError("delay must be a number of seconds")
        fault["delay"] = delay
        if party != "conference" and not isinstance(fault.setdefault("on_the_way", False), bool):
            raise ValueError("on_the_way must be true or false")
        if fault.get("operation") is not None and not isinstance(fault["operation"], str):
            raise ValueError("operation must be a text")
        if mode == "trickle":
            gap = fault.setdefault("gap", 1.0)
            piece = fault.setdefault("piece", 1)
            if not isinstance(gap, (int, float)) or gap <= 0:
                raise ValueError("gap must be a positive number of seconds")
            if not isinstance(piece, int) or isinstance(piece, bool) or piece < 1:
                raise ValueError("piece must be a positive whole number of bytes")
        if mode == "stream" and not isinstance(fault.setdefault("endless", False), bool):
            raise ValueError("endless must be true or false")
        if party != "conference":
            fault.setdefault("process", mode in PROCESSING_MODES)
        return fault

    def take(self, party, path=None, accounts=(), msg_type=None, operation=None):
        """The newest matching fault, counted as used once."""
        with self._lock:
            for fault in reversed(self._faults):
                if fault["party"] != party:
                    continue
                if fault.get("path") not in (None, "*", path):
                    continue
                if fault.get("operation") is not None and fault["operation"] != operation:
                    continue
                if fault.get("account") is not None and fault["account"] not in accounts:
                    continue
                types = fault.get("types")
                if types is not None and msg_type not in types:
                    continue
                if fault.get("times") is not None:
                    fault["times"] -= 1
                    if fault["times"] <= 0:
                        self._faults.remove(fault)
                return copy.deepcopy(fault)
        return None

    def release(self):
        """Held and delayed replies go out now; the faults stay for the
        requests still to come."""
        with self._lock:
            self._released.set()
            self._released = threading.Event()

    def clear(self, party=None):
        with self._lock:
            before = len(self._faults)
            self._faults = [f for f in self._faults if party is not None and f["party"] != party]
            self._released.set()
            self._released = threading.Event()
            return before - len(self._faults)

    def list(self):
        with self._lock:
            return copy.deepcopy(self._faults)


def yuan(fen):
    """A balance in fen as the JSON number the program reads."""
    return fen // 100 if fen % 100 == 0 else round(fen / 100.0, 2)


def yuan_text(fen):
    return "%d.%02d" % (fen // 100, fen % 100)


def to_fen(value):
    return int(round(float(value) * 100))


def wait_until(predicate, timeout=5.0, step=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()
