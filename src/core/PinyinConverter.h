// Pinyin of GBK text: the lower-case spelling is the contacts' sort and search
// key (the namepy column). Only GB2312 characters get a syllable.
#pragma once

#include <afx/CString.h>

class PinyinConverter {
public:
    // No apostrophes, whole syllables in capitals.
    PinyinConverter() = default;

    // The syllable of a code number (zone * 100 + position) in capitals, "?"
    // when there is none. Reads no option.
    static CString GetPinyinSyllable(int code);

    // The pinyin of a GBK text under the options below.
    CString ToPinyin(CString text) const;
    // ToPinyin, then ASCII letters lowered: the form stored as namepy.
    CString Convert(CString text) const;

    int apostrophes = 0;        // non-zero: "'" after every ASCII character and syllable
    int firstLetterUpper = 1;   // zero: a syllable's first letter in lower case
    int otherLettersUpper = 1;  // zero: a syllable's other letters in lower case
    int initialsOnly = 0;       // non-zero: only a syllable's first letter
};
