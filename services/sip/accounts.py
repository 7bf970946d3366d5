"""The accounts the SIP stand-in serves: the shared state database of the
stand-ins when it runs with them (balances move with recharges and sign-ins),
else the fixture's accounts in memory."""

import random
import threading


def yuan_text(fen):
    return "%d.%02d" % (fen // 100, fen % 100)


def to_fen(value):
    return int(round(float(value) * 100))


class MemoryAccounts:
    def __init__(self, fixture):
        self._lock = threading.Lock()
        self._accounts = {}
        for acc in fixture.get("accounts", []):
            self._accounts[acc["number"]] = {
                "password": acc["password"], "balance_fen": to_fen(acc.get("balance", 0)),
                "level": int(acc.get("level", 0))}

    def get(self, number):
        with self._lock:
            acc = self._accounts.get(number)
            return dict(acc) if acc else None

    def set_password(self, number, password):
        """Sets the password, creating the account when it is new; True when new."""
        with self._lock:
            acc = self._accounts.get(number)
            if acc:
                acc["password"] = password
                return False
            self._accounts[number] = {"password": password, "balance_fen": 0, "level": 0}
            return True

    def add_balance(self, number, fen):
        with self._lock:
            acc = self._accounts.get(number)
            if not acc:
                return None
            acc["balance_fen"] += fen
            return acc["balance_fen"]


class StoreAccounts:
    """Over the account stand-in's Store (its accounts table)."""

    def __init__(self, store):
        self.store = store

    def get(self, number):
        acc = self.store.account(number)
        if not acc:
            return None
        return {"password": acc["password"], "balance_fen": acc["balance_fen"],
                "level": acc["level"]}

    def set_password(self, number, password):
        def run(con):
            row = con.execute("SELECT number FROM accounts WHERE number=?", (number,)).fetchone()
            if row:
                con.execute("UPDATE accounts SET password=? WHERE number=?", (password, number))
                return False
            con.execute("INSERT INTO accounts (number, password, name, balance_fen, level) "
                        "VALUES (?,?,?,?,?)", (number, password, number, 0, 0))
            return True
        return self.store.run(run)

    def add_balance(self, number, fen):
        def run(con):
            row = con.execute("SELECT balance_fen FROM accounts WHERE number=?",
                              (number,)).fetchone()
            if not row:
                return None
            balance = row["balance_fen"] + fen
            con.execute("UPDATE accounts SET balance_fen=? WHERE number=?", (balance, number))
            return balance
        return self.store.run(run)


def new_password():
    return "%06d" % random.randint(0, 999999)
