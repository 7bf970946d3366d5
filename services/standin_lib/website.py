"""The service's web site: pages under the web base address and the skin packs."""

import html
import io
import os
import re
import zipfile

from .httpbase import HttpParty, Reply

PREVIEW_PACK = "/pcclient/DownLoadPic/PrivewSkin.zip"
PACK_RE = re.compile(r"^/pcclient/DownLoadPic/skin([0-9]+)\.zip$")
PREVIEW_NAMES = ("preview.png", "preview.jpg", "preview.bmp", "preview.gif")
# The chooser reads sections skin0..skin49 only.
MAX_SKINS = 50


class SkinSource:
    """Online skins from a folder: one subfolder per skin, in name order.

    Each subfolder holds one skin file (*.ini), a preview picture named
    preview.png/.jpg/.bmp/.gif and the skin's images. The N-th subfolder
    (from 0) is served as pack skinN.zip holding skinN/skinN.ini, so that
    a section's number and its place in the preview list are the same.

    The program unpacks pack N into Skins\\Default\\skinN\\ and looks plain
    picture names up from Skins\\Default\\, so a skin file writes them as
    "<its subfolder's name>\\<picture>"; the pack re-points that prefix at
    skinN."""

    def __init__(self, folder):
        self.folder = folder
        self.skins = []
        if not folder:
            return
        if not os.path.isdir(folder):
            raise ValueError("skins folder %s does not exist" % folder)
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isdir(path):
                continue
            inis = [f for f in os.listdir(path) if f.lower().endswith(".ini")]
            previews = [f for f in PREVIEW_NAMES if os.path.isfile(os.path.join(path, f))]
            if len(inis) != 1 or not previews:
                raise ValueError("skin folder %s needs exactly one .ini file and a preview "
                                 "picture (%s)" % (path, ", ".join(PREVIEW_NAMES)))
            self.skins.append({"folder": path, "ini": inis[0], "preview": previews[0]})
        if len(self.skins) > MAX_SKINS:
            raise ValueError("at most %d online skins" % MAX_SKINS)

    @staticmethod
    def _add(zf, name, data):
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        if name.endswith("/"):
            info.external_attr = (0o40755 << 16) | 0x10
        else:
            info.external_attr = 0o100644 << 16
        zf.writestr(info, data)

    def preview_ini(self, base):
        lines = []
        for n, skin in enumerate(self.skins):
            ext = os.path.splitext(skin["preview"])[1]
            lines += ["[skin%d]" % n, "Image=skin%d%s" % (n, ext),
                      "Url=%spcclient/DownLoadPic/skin%d.zip" % (base, n), ""]
        return "\r\n".join(lines).encode("ascii")

    def preview_pack(self, base):
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w") as zf:
            self._add(zf, "PrivewSkin/", b"")
            self._add(zf, "PrivewSkin/PreviewSkin.ini", self.preview_ini(base))
            for n, skin in enumerate(self.skins):
                ext = os.path.splitext(skin["preview"])[1]
                with open(os.path.join(skin["folder"], skin["preview"]), "rb") as f:
                    self._add(zf, "PrivewSkin/skin%d%s" % (n, ext), f.read())
        return buf.getvalue()

    @staticmethod
    def _repoint(data, old, new):
        if old == new or not old.isascii():
            return data
        old_b = b"=" + old.encode("ascii") + b"\\"
        # "=" is never a GBK trail byte, so this matches only at a value's start.
        return data.replace(old_b, b"=" + new.encode("ascii") + b"\\")

    def skin_pack(self, n):
        if n < 0 or n >= len(self.skins):
            return None
        skin = self.skins[n]
        top = "skin%d/" % n
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w") as zf:
            self._add(zf, top, b"")
            for root, dirs, files in os.walk(skin["folder"]):
                dirs.sort()
                rel = os.path.relpath(root, skin["folder"])
                prefix = top if rel == "." else top + rel.replace(os.sep, "/") + "/"
                if rel != ".":
                    self._add(zf, prefix, b"")
                for f in sorted(files):
                    if rel == "." and f == skin["preview"]:
                        continue
                    is_ini = rel == "." and f == skin["ini"]
                    with open(os.path.join(root, f), "rb") as fh:
                        data = fh.read()
                    if is_ini:
                        data = self._repoint(data, os.path.basename(skin["folder"]), "skin%d" % n)
                    self._add(zf, prefix + ("skin%d.ini" % n if is_ini else f), data)
        return buf.getvalue()


def page(title, body_html):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
            "<title>%s</title><style>body{font-family:'宋体',sans-serif;font-size:13px;"
            "margin:8px;color:#333}h1{font-size:16px;color:#1a6fb5}table{border-collapse:"
            "collapse}td,th{border:1px solid #ccc;padding:2px 6px}</style></head><body>"
            "<h1>%s</h1>%s</body></html>\n" % (html.escape(title), html.escape(title), body_html)
            ).encode("utf-8")


RATES = [("国内手机", "0.10元/分钟"), ("国内固话", "0.10元/分钟"), ("Vonari用户之间", "免费"),
         ("香港、澳门、台湾", "0.50元/分钟"), ("美国、加拿大", "0.30元/分钟"), ("其他国家和地区", "1.20元/分钟")]
NEWS = [("2024-06-01", "Vonari 3.2.0 发布：群呼更稳定"), ("2024-05-20", "充值卡八折优惠活动开始"),
        ("2024-05-01", "每日签到送话费，每天可签到3次")]


class WebSite(HttpParty):
    name = "web"

    def __init__(self, fixture, log, faults, control=None, skins_dir=None):
        super().__init__(log, faults, control)
        self.fixture = fixture
        self.skins = SkinSource(skins_dir)

    def base_of(self, req):
        host = req.header("Host") or "localhost"
        return "%s://%s/" % (req.scheme, host)

    def answer(self, req):
        if req.method not in ("GET", "HEAD"):
            return Reply(405, page("405", "<p>只支持GET。</p>"), "text/html;charset=UTF-8",
                         [("Allow", "GET, HEAD")]), {"outcome": "refused"}
        reply = self.route(req)
        if reply is None:
            return Reply(404, page("404 页面不存在", "<p>%s</p>" % html.escape(req.path)),
                         "text/html;charset=UTF-8"), {"outcome": "not_found"}
        return reply, {"outcome": "answered"}

    def route(self, req):
        path = req.path
        base = self.base_of(req)
        if path == PREVIEW_PACK:
            return Reply(200, self.skins.preview_pack(base), "application/zip")
        m = PACK_RE.match(path)
        if m:
            data = self.skins.skin_pack(int(m.group(1)))
            return Reply(200, data, "application/zip") if data is not None else None
        if path == "/":
            links = "".join('<li><a href="%s">%s</a></li>' % (base + p, t) for p, t in (
                ("feilv/", "资费标准"), ("vonari/qitagongn-174.html", "帮助"),
                ("index.php?m=content&c=index&a=lists&catid=33", "新闻"),
                ("index.php?m=content&c=index&a=lists&catid=32", "用户协议"),
                ("shop/", "网上商城")))
            return html_reply(page("Vonari", "<ul>%s</ul>" % links))
        if path == "/feilv":
            return Reply(301, b"", None, [("Location", base + "feilv/")])
        if path == "/feilv/":
            rows = "".join("<tr><td>%s</td><td>%s</td></tr>" % r for r in RATES)
            return html_reply(page("Vonari资费标准", "<table><tr><th>类别</th><th>资费</th></tr>"
                                   "%s</table>" % rows))
        if path == "/vonari/qitagongn-174.html":
            return html_reply(page("Vonari帮助", "<p>登录：输入手机号码和密码。</p><p>拨号：输入号码后"
                                   "点击拨号。</p><p>群呼：在群呼页面选择群组后发起。</p>"))
        if path == "/index.php":
            if (req.param("m"), req.param("c"), req.param("a")) != ("content", "index", "lists"):
                return None
            if req.param("catid") == "33":
                items = "".join("<li>%s %s</li>" % (d, html.escape(t)) for d, t in NEWS)
                return html_reply(page("Vonari新闻", "<ul>%s</ul>" % items))
            if req.param("catid") == "32":
                return html_reply(page("Vonari应用服务协议", "<p>一、本协议是您与Vonari之间关于使用"
                                       "Vonari应用服务的协议。</p><p>二、请妥善保管您的账号和密码。</p>"
                                       "<p>三、话费余额仅限本账号使用。</p>"))
            return None
        if path == "/pcclient/redirection.php":
            user = req.param("userid") or ""
            kind = req.param("type") or ""
            return html_reply(page("赚话费", "<p>账号：%s</p><p>类型：%s</p><p>完成任务即可获得话费奖励。</p>"
                                   % (html.escape(user), html.escape(kind))))
        if path == "/pcclient/advertisements.php":
            return html_reply(page("Vonari资讯", "<p>Vonari 3.2.0：更清晰的通话，更省心的资费。</p>"
                                   "<p>编号 %s</p>" % html.escape(req.param("rand") or "")))
        if path == "/ad_t.html":
            return html_reply(page("Vonari", "<p>每日签到送话费！</p><p>充值卡八折优惠中。</p>"))
        if path == "/vonari_adt.html":
            return html_reply(page("Vonari", "<p>邀请好友，免费通话。</p>"))
        if path == "/bbs/":
            return html_reply(page("Vonari论坛", "<p>Vonari用户交流。</p>"))
        if path == "/weibo/sina/":
            return html_reply(page("Vonari新浪微博", "<p>关注Vonari官方微博。</p>"))
        if path == "/weibo/tencent/":
            return html_reply(page("Vonari腾讯微博", "<p>关注Vonari官方微博。</p>"))
        if path == "/shop/":
            return html_reply(page("Vonari网上商城", "<p>充值卡：50元、100元。</p>"))
        return None


def html_reply(data):
    return Reply(200, data, "text/html;charset=UTF-8")
