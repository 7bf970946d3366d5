"""Test controls: a small JSON API on its own plain-HTTP port, also reachable
under /__control on the account service's and the web site's ports."""

import http.server
import json
import threading
import urllib.parse


class Control:
    def __init__(self, faults, store=None, fixture=None):
        self.faults = faults
        self.store = store
        self.fixture = fixture
        self.conference = None
        self.sip = None
        self.info = {}
        self.server = None

    def handle(self, method, path, query, body):
        try:
            data = json.loads(body.decode("utf-8")) if body.strip() else {}
        except ValueError as e:
            return 400, {"error": "body is not JSON: %s" % e}
        params = {k: v[0] for k, v in urllib.parse.parse_qs(query).items()}
        try:
            return self._route(method, path.rstrip("/") or "/", params, data)
        except (ValueError, TypeError, KeyError) as e:
            return 400, {"error": str(e)}

    def _route(self, method, path, params, data):
        if (method, path) == ("GET", "/status"):
            return 200, {"parties": self.info, "faults": self.faults.list()}
        if path == "/faults":
            if method == "GET":
                return 200, {"faults": self.faults.list()}
            if method == "POST":
                items = data.get("faults") if isinstance(data, dict) and "faults" in data \
                    else [data]
                return 200, {"ids": [self.faults.add(f) for f in items]}
            if method == "DELETE":
                return 200, {"cleared": self.faults.clear(params.get("party"))}
        if (method, path) == ("POST", "/faults/clear"):
            return 200, {"cleared": self.faults.clear(data.get("party"))}
        if (method, path) == ("POST", "/faults/release"):
            self.faults.release()
            return 200, {"released": True}
        if (method, path) == ("POST", "/state/reset"):
            if self.store is not None:
                self.store.seed(self.fixture, fresh=True)
            if self.conference is not None:
                self.conference.reset()
            return 200, {"reset": True}
        if (method, path) == ("GET", "/state/account"):
            snap = self.store.snapshot(params.get("number", "")) if self.store else None
            return (200, snap) if snap else (404, {"error": "no such account"})
        if (method, path) == ("POST", "/state/contacts"):
            number = data.get("number")
            contacts = data.get("contacts")
            if not isinstance(number, str) or not isinstance(contacts, list):
                raise ValueError("number (text) and contacts (list) are needed")
            for c in contacts:
                if not isinstance(c, dict) or not isinstance(c.get("name"), str) \
                        or not isinstance(c.get("number"), str):
                    raise ValueError("each contact needs name and number as text")
            return 200, {"added": self.store.add_contacts(number, contacts)}
        if (method, path) == ("POST", "/state/groups"):
            number = data.get("number")
            groups = data.get("groups")
            if not isinstance(number, str) or not isinstance(groups, list):
                raise ValueError("number (text) and groups (list) are needed")
            for g in groups:
                if not isinstance(g, dict) or not isinstance(g.get("group_id"), str) \
                        or not isinstance(g.get("group_name"), str) \
                        or not isinstance(g.get("member", []), list):
                    raise ValueError("each group needs group_id and group_name as text")
            return 200, {"added": self.store.add_groups(number, groups)}
        if (method, path) == ("POST", "/state/messages"):
            number = data.get("number")
            messages = data.get("messages")
            if (number is not None and not isinstance(number, str)) or not isinstance(messages, list):
                raise ValueError("number (text or null) and messages (list) are needed")
            for m in messages:
                if not isinstance(m, dict) or not isinstance(m.get("publish_time"), str) \
                        or not isinstance(m.get("msg_body"), str):
                    raise ValueError("each message needs publish_time and msg_body as text")
            return 200, {"added": self.store.add_messages(number, messages)}
        if (method, path) == ("GET", "/state/quality_reports"):
            return 200, {"reports": self.store.quality_reports() if self.store else []}
        if (method, path) == ("GET", "/state/card"):
            card = self.store.card(params.get("cardnumber", "")) if self.store else None
            return (200, card) if card else (404, {"error": "no such card"})
        if path.startswith("/conference"):
            if self.conference is None:
                return 404, {"error": "the conference service does not run here"}
            conf = self.conference
            if (method, path) == ("GET", "/conference/state"):
                return 200, conf.state()
            if (method, path) == ("POST", "/conference/script"):
                return 200, {"script": conf.set_script(data)}
            if (method, path) == ("POST", "/conference/reset"):
                conf.reset()
                return 200, {"reset": True}
            if (method, path) == ("POST", "/conference/send"):
                return 200, {"sent": conf.push(data)}
            if (method, path) == ("POST", "/conference/close"):
                return 200, {"closed": conf.close_connections()}
            if (method, path) == ("POST", "/conference/hold"):
                hold = data.get("hold", True)
                if not isinstance(hold, bool):
                    raise ValueError("hold must be true or false")
                return 200, {"held": hold, "fillers": conf.hold_connections(hold)}
            if (method, path) == ("POST", "/conference/drop"):
                own = data.get("own_number")
                if not isinstance(own, str) or not own:
                    raise ValueError("own_number must be a number as text")
                return 200, {"dropped": conf.close_connections(own)}
        if path.startswith("/sip"):
            if self.sip is None:
                return 404, {"error": "the SIP stand-in does not run here"}
            query = urllib.parse.urlencode(params)
            return self.sip.control(method, path + ("?" + query if query else ""), data)
        return 404, {"error": "no control %s %s" % (method, path)}

    # -- its own port ---------------------------------------------------

    def listen(self, port, host="127.0.0.1"):
        control = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, fmt, *args):
                pass

            def _any(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                split = urllib.parse.urlsplit(self.path)
                status, obj = control.handle(self.command, split.path, split.query, body)
                data = json.dumps(obj, ensure_ascii=False).encode("utf-8")
                self.send_response(status)
                self.send_header("Content-Type", "application/json;charset=UTF-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            do_GET = do_POST = do_DELETE = _any

        self.server = http.server.ThreadingHTTPServer((host, port), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       kwargs={"poll_interval": 0.1}, daemon=True,
                                       name="control")
        self.thread.start()
        return self.server.server_address[1]

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join(5)
            self.server = None
