// Syllables of GB2312's second-level characters (zones 56 to 87), which the
// standard orders by radical, so each character carries its own syllable.
// The table is generated: see assets/pinyin/make_pinyin_table.py.
#pragma once

// The syllable in capitals of a code number (zone * 100 + position) of zones
// 56 to 87, or null when the character has none or the code lies outside.
const char* PinyinLevel2Syllable(int code);
