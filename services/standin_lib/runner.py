"""Starts the stand-ins together in one process and describes where they listen."""

import json
import os
import shutil

from .account import AccountService
from .common import FaultTable, JsonLog, load_fixture
from .conference import ConferenceService
from .control import Control
from .httpbase import server_tls_context
from .store import Store
from .testca import ensure_test_ca
from .website import WebSite

DEFAULT_SKINS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                             "fixture", "skins")


class Context:
    """What a party's starter gets: options, shared state and the place to report."""

    def __init__(self, options, fixture, store, faults, control, tls):
        self.options = options
        self.fixture = fixture
        self.store = store
        self.faults = faults
        self.control = control
        self.tls = tls

    def port(self, name):
        value = self.options.get(name + "_port")
        return self.fixture["service"][name + "_port"] if value is None else int(value)

    def log(self, party):
        return JsonLog(os.path.join(self.options["run_dir"], "logs", party + ".jsonl"),
                       fresh=not self.options.get("keep_state"))


def start_account(ctx):
    service = AccountService(ctx.store, ctx.fixture, ctx.log("account"), ctx.faults, ctx.control,
                             sysmsg_mode=ctx.options.get("sysmsg_mode") or "once")
    tls = server_tls_context(ctx.tls["server_cert"], ctx.tls["server_key"])
    port = service.listen(ctx.port("account"), tls)
    return service, {"port": port, "url": "https://localhost:%d/" % port,
                     "log": service.log.path, "state_db": ctx.store.path}


def start_conference(ctx):
    service = ConferenceService(ctx.fixture, ctx.log("conference"), ctx.faults, ctx.control,
                                store=ctx.store)
    ctx.control.conference = service
    port = service.listen(ctx.port("conference"))
    return service, {"host": "127.0.0.1", "port": port, "log": service.log.path}


def start_web(ctx):
    skins = ctx.options.get("skins_dir")
    site = WebSite(ctx.fixture, ctx.log("web"), ctx.faults, ctx.control,
                   skins_dir=DEFAULT_SKINS if skins is None else (skins or None))
    http_port = site.listen(ctx.port("web"))
    info = {"http_port": http_port, "base": "http://localhost:%d/" % http_port,
            "log": site.log.path, "skins": [s["folder"] for s in site.skins.skins]}
    if ctx.options.get("web_https_port") != -1:
        tls = server_tls_context(ctx.tls["server_cert"], ctx.tls["server_key"])
        https_port = site.listen(ctx.port("web_https"), tls)
        info.update(https_port=https_port, https_base="https://localhost:%d/" % https_port)
    return site, info


def start_sip(ctx):
    from sip.accounts import StoreAccounts
    from sip.standin import Log, SipStandin
    log = ctx.log("sip")
    standin = SipStandin(StoreAccounts(ctx.store), ctx.fixture["service"]["fixed_password"],
                         log=Log(sink=log))
    port = standin.start("127.0.0.1", ctx.port("sip"))
    ctx.control.sip = standin
    return standin, {"host": "127.0.0.1", "port": port, "server": "127.0.0.1:%d" % port,
                     "log": log.path}


# The parties in start order: a starter taking the Context and returning
# (object with stop(), description dict).
PARTIES = [
    ("account", start_account),
    ("conference", start_conference),
    ("web", start_web),
    ("sip", start_sip),
]


class Standins:
    def __init__(self, **options):
        options.setdefault("run_dir", os.path.join(os.getcwd(), "standins-run"))
        options["run_dir"] = os.path.abspath(options["run_dir"])
        self.options = options
        self.running = []
        self.control = None
        self.info = None

    def start(self):
        opts = self.options
        fixture = load_fixture(opts.get("fixture"))
        only = opts.get("only") or [name for name, _ in PARTIES]
        unknown = set(only) - {name for name, _ in PARTIES}
        if unknown:
            raise ValueError("unknown parties: %s" % ", ".join(sorted(unknown)))
        os.makedirs(opts["run_dir"], exist_ok=True)
        tls = ensure_test_ca(opts.get("tls_dir") or os.path.join(opts["run_dir"], "tls"))
        if opts.get("ca_dir"):
            # Only the public CA certificate goes where the program reads it.
            os.makedirs(opts["ca_dir"], exist_ok=True)
            exported = os.path.join(opts["ca_dir"], os.path.basename(tls["ca_cert"]))
            shutil.copyfile(tls["ca_cert"], exported)
            tls["ca_cert"] = os.path.abspath(exported)
        store = Store(os.path.join(opts["run_dir"], "state", "account.sqlite"))
        store.seed(fixture, fresh=not opts.get("keep_state"))
        faults = FaultTable()
        for fault in opts.get("faults") or []:
            faults.add(fault)
        self.control = Control(faults, store, fixture)
        ctx = Context(opts, fixture, store, faults, self.control, tls)
        parties = {}
        try:
            for name, starter in PARTIES:
                if name in only:
                    obj, info = starter(ctx)
                    self.running.append(obj)
                    parties[name] = info
            control_port = opts.get("control_port")
            control_port = self.control.listen(fixture["service"]["control_port"]
                                               if control_port is None else int(control_port))
        except BaseException:
            self.stop()
            raise
        self.control.info = parties
        self.info = {
            "pid": os.getpid(), "run_dir": opts["run_dir"], "fixture": fixture["_path"],
            "state_db": store.path,
            "tls": {k: tls[k] for k in ("ca_cert", "server_cert", "server_key")},
            "control": {"port": control_port, "url": "http://127.0.0.1:%d/" % control_port},
            "parties": parties,
            "service_ini": self.service_ini(fixture, parties, tls),
        }
        ready = opts.get("ready_file")
        if ready:
            tmp = ready + ".tmp"
            with open(tmp, "w", encoding="utf-8") as f:
                json.dump(self.info, f, ensure_ascii=False, indent=2)
            os.replace(tmp, ready)
        return self.info

    @staticmethod
    def service_ini(fixture, parties, tls):
        """The [service] keys of the program's service.ini that reach this run."""
        svc = fixture["service"]
        out = {"AccountHost": "localhost", "AccountCaFile": tls["ca_cert"],
               "AppKey": svc["appkey"], "ConferenceKey": svc["conference_key"],
               "ServicePassword": svc["fixed_password"]}
        if "account" in parties:
            out["AccountPort"] = parties["account"]["port"]
        if "conference" in parties:
            out["ConferenceHost"] = "127.0.0.1"
            out["ConferencePort"] = parties["conference"]["port"]
        if "sip" in parties:
            out["SipServer"] = parties["sip"]["server"]
        if "web" in parties:
            base = parties["web"]["base"]
            out.update(WebBase=base, TermsHost=base, ShopPage=base + "shop/", SiteAddress=base,
                       ForumAddress=base + "bbs/", SinaWeiboAddress=base + "weibo/sina/",
                       TencentWeiboAddress=base + "weibo/tencent/")
        if svc.get("wechat_account"):
            out["WeChatAccount"] = svc["wechat_account"]
        return out

    def stop(self):
        for obj in reversed(self.running):
            try:
                obj.stop()
            except Exception:
                pass
        self.running = []
        if self.control:
            self.control.stop()
        ready = self.options.get("ready_file")
        if ready and self.info and os.path.exists(ready):
            try:
                with open(ready, encoding="utf-8") as f:
                    if json.load(f).get("pid") == os.getpid():
                        os.remove(ready)
            except (OSError, ValueError):
                pass
