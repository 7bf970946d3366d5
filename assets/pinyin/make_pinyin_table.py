#!/usr/bin/env python3
"""Writes the syllables of GB2312's second-level characters (codes 5601-8794).

Each code is mapped to its character through the Unihan kGB0 field and takes the
first kMandarin reading, tones stripped, in capitals (u with diaeresis as U).
Where neither standard dictionary (kTGHZ2013, kXHC1983) lists that reading,
the first reading of the first of them that has the character wins: kMandarin lags behind them for a few
characters (嗲 diǎ, 呒 ḿ, 蹒 pán).
Both fields come from Debian's unicode-data package. A few codes keep no syllable
on purpose (radicals, components and readings we do not want to guess).

    make_pinyin_table.py [--unihan DIR] [--check] OUTPUT.cpp

With --check the table is generated in memory and compared with OUTPUT.cpp.
"""
import argparse
import bz2
import os
import sys
import unicodedata

FIRST, LAST = 5601, 8794
# Zones 56 to 87, positions 1 to 94: 3008 characters.
CODES = [zone * 100 + pos for zone in range(56, 88) for pos in range(1, 95)]

# Codes that give "?": the radicals and components, and rare characters whose
# readings would stand out in a name list sorted by pinyin.
NO_SYLLABLE = {
    5602, 5613, 5615, 5628, 5636, 5646, 5654, 5661, 5673, 5676, 5691, 5719, 5721,
    5772, 5779, 5790, 5791, 5802, 5805, 5819, 5864, 5866, 5910, 5940, 5941, 5962,
    5986, 6008, 6014, 6019, 6034, 6082, 6116, 6125, 6177, 6181, 6185, 6192, 6228,
    6235, 6238, 6248, 6323, 6331, 6375, 6405, 6406, 6412, 6447, 6477, 6480, 6516,
    6532, 6533, 6560, 6566, 6574, 6575, 6591, 6626, 6627, 6628, 6664, 6674, 6706,
    6707, 6714, 6722, 6745, 6747, 6760, 6763, 6778, 6783, 6821, 6864, 6877, 6882,
    6894, 6902, 6905, 6917, 6918, 6919, 6933, 6946, 6969, 6970, 6988, 7001, 7018,
    7043, 7048, 7074, 7089, 7103, 7142, 7148, 7161, 7186, 7191, 7232, 7261, 7265,
    7303, 7312, 7313, 7359, 7371, 7386, 7423, 7425, 7467, 7522, 7601, 7615, 7621,
    7665, 7669, 7674, 7717, 7734, 7739, 7789, 7826, 7829, 7830, 7836, 7878, 7904,
    7909, 7910, 7914, 7922, 7931, 7971, 7992, 8003, 8031, 8058, 8061, 8063, 8076,
    8088, 8114, 8134, 8145, 8147, 8160, 8171, 8176, 8189, 8214, 8235, 8250, 8259,
    8275, 8281, 8325, 8327, 8350, 8381, 8386, 8405, 8447, 8473, 8510, 8511, 8518,
    8523, 8540, 8545, 8552, 8553, 8608, 8666, 8667, 8679, 8706, 8715, 8750, 8753,
    8783,
}

# Rows the table must reproduce; a reading change upstream must not move them.
EXPECTED = {5601: "CHU", 5603: "WU", 5604: "GAI", 5605: "NIAN", 5606: "SA",
            8786: "AN", 8794: "ZHA"}
EXPECTED_COUNT = 2825
# Syllables the second level has and the first level lacks.
EXPECTED_NEW = {"CEN", "COU", "DIA", "GA", "M", "N", "NOU"}


def read_field(path, field):
    values = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == field:
                values[int(parts[0][2:], 16)] = parts[2]
    return values


def syllable(reading):
    # NFD splits tone marks and the diaeresis off their letters; dropping every
    # combining mark leaves plain ASCII (lü -> LU, as the first level writes it).
    plain = "".join(c for c in unicodedata.normalize("NFD", reading)
                    if not unicodedata.combining(c))
    plain = plain.upper()
    if not plain.isascii() or not plain.isalpha():
        raise ValueError("unexpected reading %r" % reading)
    return plain


def dictionary_readings(value):
    # "073.110:diǎ 073.111:dia" -> ["diǎ", "dia"]; an entry may list several.
    out = []
    for item in value.split():
        out.extend(item.split(":", 1)[1].split(","))
    return out


def first_reading(cp, mandarin, standard):
    reading = mandarin.get(cp)
    if not reading:
        return None
    reading = reading.split()[0]
    listed = [dictionary_readings(field[cp]) for field in standard if cp in field]
    if not listed or any(reading in each for each in listed):
        return reading
    return listed[0][0]


def build(unihan):
    gb = read_field(os.path.join(unihan, "Unihan_OtherMappings.txt.bz2"), "kGB0")
    readings = os.path.join(unihan, "Unihan_Readings.txt.bz2")
    mandarin = read_field(readings, "kMandarin")
    standard = [read_field(readings, "kTGHZ2013"), read_field(readings, "kXHC1983")]
    by_code = {}
    for cp, code in gb.items():
        by_code.setdefault(int(code), []).append(cp)
    table = []
    for code in CODES:
        cps = by_code.get(code)
        if not cps:
            raise SystemExit("no character for code %d" % code)
        # Unihan maps a code twice when a compatibility ideograph shares it:
        # the unified one is the character.
        cp = min(cps)
        zone, pos = divmod(code, 100)
        if bytes([zone + 0xA0, pos + 0xA0]).decode("gb2312") != chr(cp):
            raise SystemExit("code %d: Unihan and the codec disagree" % code)
        if code in NO_SYLLABLE:
            table.append((code, cp, None))
            continue
        reading = first_reading(cp, mandarin, standard)
        if not reading:
            raise SystemExit("code %d (U+%04X) has no Mandarin reading" % (code, cp))
        table.append((code, cp, syllable(reading)))
    return table


def check(table):
    got = {code: syl for code, _, syl in table}
    for code, want in EXPECTED.items():
        if got[code] != want:
            raise SystemExit("code %d gives %s, expected %s" % (code, got[code], want))
    count = sum(1 for s in got.values() if s)
    if count != EXPECTED_COUNT:
        raise SystemExit("%d codes have a syllable, expected %d" % (count, EXPECTED_COUNT))
    used = {s for s in got.values() if s}
    missing = EXPECTED_NEW - used
    if missing:
        raise SystemExit("syllables missing: %s" % sorted(missing))
    # The rare L readings are among the codes without a syllable; 魉 (8743)
    # is common enough in 魑魅魍魉 to keep its liǎng.
    odd = sorted((code, s) for code, s in got.items() if s and s[:2] in ("LA", "LE", "LI")
                 and s not in ("LIAO", "LIE", "LIN", "LING", "LIU")
                 and (code, s) != (8743, "LIANG"))
    if odd:
        raise SystemExit("unexpected L syllables: %s" % odd)


def render(table):
    out = []
    out.append("// Generated by assets/pinyin/make_pinyin_table.py from the Unihan database")
    out.append("// (kGB0, kMandarin, kTGHZ2013, kXHC1983; Debian's unicode-data). Do not edit by hand.")
    out.append('#include "core/PinyinLevel2Table.h"')
    out.append("")
    out.append("namespace {")
    out.append("")
    out.append("// Zone by zone (56 to 87), positions 1 to 94; null: no syllable.")
    out.append("const char* const kSyllables[%d] = {" % len(table))
    row = []
    for code, cp, syl in table:
        row.append('"%s"' % syl if syl else "nullptr")
        if len(row) == 8 or code % 100 == 94:
            first = code - len(row) + 1
            out.append("    /* %d */ %s," % (first, ", ".join(row)))
            row = []
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const char* PinyinLevel2Syllable(int code) {")
    out.append("    const int zone = code / 100, pos = code % 100;")
    out.append("    if (zone < 56 || zone > 87 || pos < 1 || pos > 94) return nullptr;")
    out.append("    return kSyllables[(zone - 56) * 94 + pos - 1];")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("output")
    args = ap.parse_args()
    table = build(args.unihan)
    check(table)
    text = render(table)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("%s differs from the generated table" % args.output)
        return
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
