#!/usr/bin/env python3
"""Builds the number-location tables from libphonenumber's Chinese data.

    make_mobile_db.py RESOURCES_DIR OUTPUT.sqlite

RESOURCES_DIR is libphonenumber's "resources" folder (Debian source package):
geocoding/zh/86.txt gives number prefixes with their province and city,
carrier/zh/86.txt the operators. The output is a plain SQLite file; the build
keys it afterwards with the program's own SQLCipher build.

Tables:
  tb_area    CODE (landline area code without its 0, or NULL), ID, PROVINCE, CITY
  tb_shop    ID, NAME (the operators that SHOPID refers to)
  tb_mob<P>f CODE (3 digits after the prefix P), AREAID, SHOPID: all ten numbers
             of the 6-digit block share one location and operator
  tb_mob<P>  CODE (4 digits after P), AREAID, SHOPID: the blocks that are mixed
"""
import os
import sqlite3
import sys

# Province names as the data writes them, longest first, and the short form
# the program shows (广西壮族自治区 -> 广西).
PROVINCES = [
    ("北京", ["北京市", "北京"]), ("天津", ["天津市", "天津"]), ("上海", ["上海市", "上海"]),
    ("重庆", ["重庆市", "重庆"]), ("河北", ["河北省"]), ("山西", ["山西省"]),
    ("辽宁", ["辽宁省"]), ("吉林", ["吉林省"]), ("黑龙江", ["黑龙江省"]), ("江苏", ["江苏省"]),
    ("浙江", ["浙江省"]), ("安徽", ["安徽省"]), ("福建", ["福建省"]), ("江西", ["江西省"]),
    ("山东", ["山东省"]), ("河南", ["河南省"]), ("湖北", ["湖北省"]), ("湖南", ["湖南省"]),
    ("广东", ["广东省"]), ("海南", ["海南省"]), ("四川", ["四川省"]), ("贵州", ["贵州省"]),
    ("云南", ["云南省"]), ("陕西", ["陕西省"]), ("甘肃", ["甘肃省"]), ("青海", ["青海省"]),
    ("台湾", ["台湾省", "台湾"]),
    ("内蒙古", ["内蒙古自治区", "内蒙古"]), ("广西", ["广西壮族自治区", "广西"]),
    ("西藏", ["西藏自治区", "西藏"]), ("宁夏", ["宁夏回族自治区", "宁夏"]),
    ("新疆", ["新疆维吾尔自治区", "新疆"]),
    ("香港", ["香港特别行政区", "香港"]), ("澳门", ["澳门特别行政区", "澳门"]),
]

# Real landline area codes: two digits for 10 and 2x, three for the rest.
def is_area_code(digits):
    if len(digits) == 2:
        return digits[0] in "12"
    return len(digits) == 3 and digits[0] in "3456789"


def area_codes_of(landline):
    """Area code -> location text. The data's other two-digit entries (33, 34,
    58, 70) stand for the three-digit codes under them that it does not list
    (0335 is 秦皇岛); stored as two digits they would shadow real codes, since
    lookups try two digits first, so they are spelt out."""
    codes = {d: t for d, t in landline.items() if is_area_code(d)}
    for digits, text in landline.items():
        if len(digits) == 2 and not is_area_code(digits):
            for last in "0123456789":
                codes.setdefault(digits + last, text)
    return codes


def split_location(text):
    """'广东省深圳市' -> ('广东', '深圳'); '北京市' -> ('北京', '北京')."""
    for short, forms in PROVINCES:
        for form in sorted(forms, key=len, reverse=True):
            if text.startswith(form):
                rest = text[len(form):]
                # Several cities sharing one code: the first is the one named.
                city = rest.split("、")[0]
                if city.endswith("市") and len(city) > 2:
                    city = city[:-1]
                return short, city or short
    raise SystemExit("unknown province in %r" % text)


def read_prefix_file(path):
    entries = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            prefix, _, text = line.partition("|")
            if not prefix.startswith("86") or not text:
                continue
            entries[prefix[2:]] = text
    return entries


def longest_match(entries, digits, shortest):
    for n in range(len(digits), shortest - 1, -1):
        text = entries.get(digits[:n])
        if text is not None:
            return text
    return None


def build(resources, output):
    places = read_prefix_file(os.path.join(resources, "geocoding", "zh", "86.txt"))
    carriers = read_prefix_file(os.path.join(resources, "carrier", "zh", "86.txt"))

    landline = {d: t for d, t in places.items() if not d.startswith("1") or d == "10"}
    mobile = {d: t for d, t in places.items() if d.startswith("1") and d != "10"}
    if any(len(d) > 7 for d in mobile):
        raise SystemExit("mobile prefixes longer than seven digits: the tables cannot hold them")

    areas = {}  # (province, city) -> ID

    def area_id(text):
        key = split_location(text)
        if key not in areas:
            areas[key] = None
        return key

    area_codes = []  # (code, key)
    for digits, text in sorted(area_codes_of(landline).items()):
        area_codes.append((digits, area_id(text)))
    for text in mobile.values():
        area_id(text)
    for n, key in enumerate(sorted(areas), start=1):
        areas[key] = n

    shops = {}
    for text in carriers.values():
        shops.setdefault(text, None)
    for n, name in enumerate(sorted(shops), start=1):
        shops[name] = n

    if os.path.exists(output):
        os.remove(output)
    db = sqlite3.connect(output)
    db.execute("PRAGMA page_size = 4096")
    db.execute("CREATE TABLE tb_area (CODE TEXT, ID INTEGER NOT NULL, PROVINCE TEXT, CITY TEXT)")
    # Covering indexes: a lookup reads its answer from the index alone.
    db.execute("CREATE INDEX ix_area_id ON tb_area (ID, PROVINCE, CITY)")
    db.execute("CREATE INDEX ix_area_code ON tb_area (CODE, PROVINCE, CITY)")
    db.execute("CREATE TABLE tb_shop (ID INTEGER PRIMARY KEY, NAME TEXT)")
    coded = set()
    for code, key in area_codes:
        db.execute("INSERT INTO tb_area VALUES (?, ?, ?, ?)", (code, areas[key]) + key)
        coded.add(key)
    for key, n in sorted(areas.items(), key=lambda kv: kv[1]):
        if key not in coded:
            db.execute("INSERT INTO tb_area VALUES (NULL, ?, ?, ?)", (n,) + key)
    for name, n in sorted(shops.items(), key=lambda kv: kv[1]):
        db.execute("INSERT INTO tb_shop VALUES (?, ?)", (n, name))

    counts = {"f": 0, "plain": 0}
    for first3 in sorted({d[:3] for d in mobile}):
        whole, mixed = [], []
        for block in range(1000):
            six = "%s%03d" % (first3, block)
            children = []
            for last in range(10):
                seven = six + str(last)
                text = longest_match(mobile, seven, 3)
                shop = longest_match(carriers, seven, 2)
                children.append((areas[split_location(text)] if text else None,
                                 shops[shop] if shop else 0))
            if children[0][0] is not None and all(c == children[0] for c in children):
                whole.append(("%03d" % block,) + children[0])
            else:
                mixed.extend(("%03d%d" % (block, last),) + c
                             for last, c in enumerate(children) if c[0] is not None)
        for suffix, rows in (("f", whole), ("", mixed)):
            if not rows:
                continue
            table = "tb_mob%s%s" % (first3, suffix)
            db.execute("CREATE TABLE %s (CODE TEXT PRIMARY KEY NOT NULL, AREAID INTEGER,"
                       " SHOPID INTEGER) WITHOUT ROWID" % table)
            db.executemany("INSERT INTO %s VALUES (?, ?, ?)" % table, rows)
            counts["f" if suffix else "plain"] += len(rows)
    db.commit()
    check(db)
    db.close()
    print("%d areas, %d operators, %d whole blocks, %d single prefixes"
          % (len(areas), len(shops), counts["f"], counts["plain"]))


def location(db, number):
    """The program's lookup, for the checks below."""
    def prefix(table, code):
        try:
            return db.execute("SELECT AREAID, SHOPID FROM %s WHERE CODE = ? LIMIT 1" % table,
                              (code,)).fetchone()
        except sqlite3.OperationalError:
            return None
    row = prefix("tb_mob%sf" % number[:3], number[3:6]) or \
        prefix("tb_mob%s" % number[:3], number[3:7])
    if row:
        rows = db.execute("SELECT PROVINCE, CITY FROM tb_area WHERE ID = ?", (row[0],))
    else:
        rows = db.execute("SELECT PROVINCE, CITY FROM tb_area WHERE CODE = ?", (number[1:3],))
        rows = rows.fetchall() or db.execute(
            "SELECT PROVINCE, CITY FROM tb_area WHERE CODE = ?", (number[1:4],)).fetchall()
    text = ""
    for province, city in rows:
        text = province if province == city else province + city
    return text


def check(db):
    expected = {"01012345678": "北京", "02087654321": "广东广州", "075512345678": "广东深圳",
                "02112345678": "上海", "04712345678": "内蒙古呼和浩特",
                "07712345678": "广西南宁", "033512345678": "河北秦皇岛",
                "13901012345": "北京", "13802412345": "广东广州", "13510012345": "广东深圳"}
    for number, want in expected.items():
        got = location(db, number)
        if got != want:
            raise SystemExit("check failed: %s gives %r, expected %r" % (number, got, want))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build(sys.argv[1], sys.argv[2])
