"""The account state in one SQLite file, seeded from the fixture.

Other stand-ins (the SIP stand-in reads and charges balances) open the same
file; every operation is one short transaction so they can share it."""

import datetime
import json
import os
import sqlite3
import threading

from .common import to_fen

SCHEMA = """
CREATE TABLE IF NOT EXISTS accounts (
    number TEXT PRIMARY KEY, password TEXT NOT NULL, name TEXT NOT NULL DEFAULT '',
    balance_fen INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS contacts (
    account TEXT NOT NULL, seq INTEGER NOT NULL, name TEXT NOT NULL, number TEXT NOT NULL,
    isvnuser INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (account, seq));
CREATE TABLE IF NOT EXISTS call_groups (
    account TEXT NOT NULL, group_id TEXT NOT NULL, seq INTEGER NOT NULL,
    group_name TEXT NOT NULL, group_type TEXT NOT NULL, update_time TEXT NOT NULL,
    members TEXT NOT NULL, PRIMARY KEY (account, group_id));
CREATE TABLE IF NOT EXISTS messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT, publish_time TEXT NOT NULL,
    msg_body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS deliveries (
    account TEXT NOT NULL, message_id INTEGER NOT NULL, PRIMARY KEY (account, message_id));
CREATE TABLE IF NOT EXISTS cards (
    cardnumber TEXT PRIMARY KEY, cardpassword TEXT NOT NULL, value_fen INTEGER NOT NULL,
    used_by TEXT, used_at TEXT);
CREATE TABLE IF NOT EXISTS signins (
    account TEXT NOT NULL, day TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (account, day));
CREATE TABLE IF NOT EXISTS quality_reports (
    id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT NOT NULL, report TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
"""


class Store:
    def __init__(self, path):
        self.path = path
        self._lock = threading.RLock()
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)

    def _connect(self):
        con = sqlite3.connect(self.path, timeout=10, isolation_level=None)
        con.row_factory = sqlite3.Row
        # Test equipment: no need to survive a power cut, and readers in other
        # processes (the SIP stand-in) must not block the writer.
        con.execute("PRAGMA journal_mode=WAL")
        con.execute("PRAGMA synchronous=OFF")
        return con

    def run(self, fn):
        """Runs fn(connection) inside one write transaction."""
        with self._lock:
            con = self._connect()
            try:
                con.execute("BEGIN IMMEDIATE")
                try:
                    result = fn(con)
                except BaseException:
                    con.execute("ROLLBACK")
                    raise
                con.execute("COMMIT")
                return result
            finally:
                con.close()

    # -- seeding -------------------------------------------------------

    def seed(self, fixture, fresh=True):
        """Fills the file from the fixture; keeps an already seeded file unless fresh."""
        with self._lock:
            con = self._connect()
            try:
                con.executescript(SCHEMA)
            finally:
                con.close()

        def fill(con):
            seeded = con.execute("SELECT value FROM meta WHERE key='seeded'").fetchone()
            if seeded and not fresh:
                return False
            for table in ("accounts", "contacts", "call_groups", "messages", "deliveries",
                          "cards", "signins", "quality_reports", "meta"):
                con.execute("DELETE FROM %s" % table)
            for acc in fixture.get("accounts", []):
                num = acc["number"]
                con.execute("INSERT INTO accounts VALUES (?,?,?,?,?)",
                            (num, acc["password"], acc.get("name", ""),
                             to_fen(acc.get("balance", 0)), int(acc.get("level", 0))))
                for i, c in enumerate(acc.get("contacts", [])):
                    con.execute("INSERT INTO contacts VALUES (?,?,?,?,?)",
                                (num, i, c["name"], c["number"], int(c.get("isvnuser", 0))))
                for i, g in enumerate(acc.get("groups", [])):
                    con.execute("INSERT INTO call_groups VALUES (?,?,?,?,?,?,?)",
                                (num, g["group_id"], i, g["group_name"],
                                 g.get("group_type", "private"), g.get("update_time", ""),
                                 json.dumps(g.get("member", []), ensure_ascii=False)))
                for m in acc.get("messages", []):
                    con.execute("INSERT INTO messages (account, publish_time, msg_body) "
                                "VALUES (?,?,?)", (num, m["publish_time"], m["msg_body"]))
            for m in fixture.get("broadcast_messages", []):
                con.execute("INSERT INTO messages (account, publish_time, msg_body) "
                            "VALUES (NULL,?,?)", (m["publish_time"], m["msg_body"]))
            for card in fixture.get("recharge_cards", []):
                con.execute("INSERT INTO cards VALUES (?,?,?,?,?)",
                            (card["cardnumber"], card["cardpassword"], to_fen(card["value"]),
                             card.get("used_by"), card.get("used_at")))
            con.execute("INSERT INTO meta VALUES ('seeded', ?)",
                        (datetime.datetime.now().isoformat(timespec="seconds"),))
            con.execute("INSERT INTO meta VALUES ('fixture', ?)", (fixture.get("_path", ""),))
            return True

        return self.run(fill)

    # -- reads used by tests and the control endpoint ------------------

    def account(self, number):
        def read(con):
            row = con.execute("SELECT * FROM accounts WHERE number=?", (number,)).fetchone()
            return dict(row) if row else None
        return self.run(read)

    def groups(self, number):
        def read(con):
            rows = con.execute("SELECT * FROM call_groups WHERE account=? ORDER BY seq",
                               (number,)).fetchall()
            return [{"group_id": r["group_id"], "group_name": r["group_name"],
                     "group_type": r["group_type"], "update_time": r["update_time"],
                     "member": json.loads(r["members"])} for r in rows]
        return self.run(read)

    def snapshot(self, number):
        acc = self.account(number)
        if acc is None:
            return None

        def read(con):
            today = datetime.date.today().isoformat()
            row = con.execute("SELECT count FROM signins WHERE account=? AND day=?",
                              (number, today)).fetchone()
            contacts = con.execute("SELECT name, number, isvnuser FROM contacts WHERE account=?"
                                   " ORDER BY seq", (number,)).fetchall()
            delivered = con.execute("SELECT count(*) FROM deliveries WHERE account=?",
                                    (number,)).fetchone()[0]
            return {"signins_today": row["count"] if row else 0,
                    "contacts": [dict(c) for c in contacts],
                    "messages_delivered": delivered}
        extra = self.run(read)
        out = {"number": acc["number"], "name": acc["name"], "balance_fen": acc["balance_fen"],
               "level": acc["level"], "groups": self.groups(number)}
        out.update(extra)
        return out

    # -- additions at run time (control API) --------------------------

    def add_contacts(self, number, contacts):
        """Appends contacts to an account's address book; answers how many."""
        def write(con):
            if con.execute("SELECT 1 FROM accounts WHERE number=?", (number,)).fetchone() is None:
                raise KeyError("no such account %s" % number)
            seq = con.execute("SELECT IFNULL(MAX(seq), -1) + 1 FROM contacts WHERE account=?",
                              (number,)).fetchone()[0]
            for i, c in enumerate(contacts):
                con.execute("INSERT INTO contacts VALUES (?,?,?,?,?)",
                            (number, seq + i, c["name"], c["number"], int(c.get("isvnuser", 0))))
            return len(contacts)
        return self.run(write)

    def add_groups(self, number, groups):
        """Appends call groups to an account, after its own; answers how many."""
        def write(con):
            if con.execute("SELECT 1 FROM accounts WHERE number=?", (number,)).fetchone() is None:
                raise KeyError("no such account %s" % number)
            seq = con.execute("SELECT IFNULL(MAX(seq), -1) + 1 FROM call_groups WHERE account=?",
                              (number,)).fetchone()[0]
            for i, g in enumerate(groups):
                con.execute("INSERT INTO call_groups VALUES (?,?,?,?,?,?,?)",
                            (number, g["group_id"], seq + i, g["group_name"],
                             g.get("group_type", "private"), g.get("update_time", ""),
                             json.dumps(g.get("member", []), ensure_ascii=False)))
            return len(groups)
        return self.run(write)

    def add_messages(self, number, messages):
        """Adds system messages for one account (None: for every account)."""
        def write(con):
            if number is not None and \
                    con.execute("SELECT 1 FROM accounts WHERE number=?", (number,)).fetchone() is None:
                raise KeyError("no such account %s" % number)
            for m in messages:
                con.execute("INSERT INTO messages (account, publish_time, msg_body) VALUES (?,?,?)",
                            (number, m["publish_time"], m["msg_body"]))
            return len(messages)
        return self.run(write)

    def quality_reports(self):
        def read(con):
            return [json.loads(r["report"]) for r in
                    con.execute("SELECT report FROM quality_reports ORDER BY id").fetchall()]
        return self.run(read)

    def card(self, cardnumber):
        def read(con):
            row = con.execute("SELECT * FROM cards WHERE cardnumber=?", (cardnumber,)).fetchone()
            return dict(row) if row else None
        return self.run(read)
