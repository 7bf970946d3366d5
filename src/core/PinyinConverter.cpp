/*
 * Turns GBK text into pinyin by mapping each GB2312 character to a syllable through its code
 * number. The code number is zone times 100 plus position, where each comes from a byte's offset
 * from 0xA0. Level 1 codes are found by binary search in a sorted range table, after a short list
 * of single-code overrides is checked. Level 2 codes go to the generated per-character table.
 * ToPinyin walks the bytes, copies ASCII, turns recognised pairs into syllables and shapes each
 * one by the four option fields. Convert runs ToPinyin and then lowers every ASCII letter of the
 * result.
 */
#include "core/PinyinConverter.h"

#include "core/PinyinLevel2Table.h"

#include <algorithm>
#include <iterator>

namespace {

// One range start: the code of its first character, and the syllable that every code up to the
// next row's first code gets.
struct Level1Row {
    int first;
    const char* syllable;
};

// Level 1 (codes 1601 to 5589) is filed in pinyin order: a row covers the codes
// from its first code up to the next row's.
const Level1Row kLevel1[] = {
    {1601, "A"}, {1603, "AI"}, {1616, "AN"}, {1625, "ANG"}, {1628, "AO"}, {1637, "BA"},
    {1655, "BAI"}, {1663, "BAN"}, {1678, "BANG"}, {1690, "BAO"}, {1713, "BEI"}, {1728, "BEN"},
    {1732, "BENG"}, {1739, "BI"}, {1762, "BIAN"}, {1774, "BIAO"}, {1778, "BIE"}, {1782, "BIN"},
    {1788, "BING"}, {1803, "BO"}, {1822, "BU"}, {1833, "CA"}, {1834, "CAI"}, {1845, "CAN"},
    {1852, "CANG"}, {1857, "CAO"}, {1862, "CE"}, {1867, "CENG"}, {1869, "CHA"}, {1880, "CHAI"},
    {1883, "CHAN"}, {1893, "CHANG"}, {1912, "CHAO"}, {1921, "CHE"}, {1927, "CHEN"},
    {1937, "CHENG"}, {1952, "CHI"}, {1968, "CHONG"}, {1973, "CHOU"}, {1985, "CHU"},
    {2007, "CHUAI"}, {2008, "CHUAN"}, {2015, "CHUANG"}, {2021, "CHUI"}, {2026, "CHUN"},
    {2033, "CHUO"}, {2035, "CI"}, {2047, "CONG"}, {2054, "CU"}, {2058, "CUAN"}, {2061, "CUI"},
    {2069, "CUN"}, {2072, "CUO"}, {2078, "DA"}, {2084, "DAI"}, {2102, "DAN"}, {2117, "DANG"},
    {2122, "DAO"}, {2134, "DE"}, {2137, "DENG"}, {2144, "DI"}, {2163, "DIAN"}, {2179, "DIAO"},
    {2188, "DIE"}, {2201, "DING"}, {2210, "DIU"}, {2211, "DONG"}, {2221, "DOU"}, {2228, "DU"},
    {2243, "DUAN"}, {2249, "DUI"}, {2253, "DUN"}, {2262, "DUO"}, {2274, "E"}, {2287, "EN"},
    {2288, "ER"}, {2302, "FA"}, {2310, "FAN"}, {2327, "FANG"}, {2338, "FEI"}, {2350, "FEN"},
    {2365, "FENG"}, {2380, "FO"}, {2381, "FOU"}, {2382, "FU"}, {2435, "GAI"}, {2441, "GAN"},
    {2452, "GANG"}, {2461, "GAO"}, {2471, "GE"}, {2488, "GEI"}, {2489, "GEN"}, {2491, "GENG"},
    {2504, "GONG"}, {2519, "GOU"}, {2528, "GU"}, {2546, "GUA"}, {2552, "GUAI"}, {2555, "GUAN"},
    {2566, "GUANG"}, {2569, "GUI"}, {2585, "GUN"}, {2588, "GUO"}, {2594, "HA"}, {2601, "HAI"},
    {2608, "HAN"}, {2627, "HANG"}, {2630, "HAO"}, {2639, "HE"}, {2657, "HEI"}, {2659, "HEN"},
    {2663, "HENG"}, {2668, "HONG"}, {2677, "HOU"}, {2684, "HU"}, {2708, "HUA"}, {2717, "HUAI"},
    {2722, "HUAN"}, {2736, "HUANG"}, {2750, "HUI"}, {2771, "HUN"}, {2777, "HUO"}, {2787, "JI"},
    {2846, "JIA"}, {2863, "JIAN"}, {2909, "JIANG"}, {2922, "JIAO"}, {2950, "JIE"},
    {2977, "JIN"}, {3003, "JING"}, {3028, "JIONG"}, {3030, "JIU"}, {3047, "JU"},
    {3072, "JUAN"}, {3079, "JUE"}, {3089, "JUN"}, {3106, "KA"}, {3110, "KAI"}, {3115, "KAN"},
    {3121, "KANG"}, {3128, "KAO"}, {3132, "KE"}, {3147, "KEN"}, {3151, "KENG"}, {3153, "KONG"},
    {3157, "KOU"}, {3161, "KU"}, {3168, "KUA"}, {3173, "KUAI"}, {3177, "KUAN"},
    {3179, "KUANG"}, {3187, "KUI"}, {3204, "KUN"}, {3208, "KUO"}, {3212, "LA"}, {3219, "LAI"},
    {3222, "LAN"}, {3237, "LANG"}, {3244, "LAO"}, {3253, "LE"}, {3255, "LEI"}, {3266, "LENG"},
    {3269, "LI"}, {3309, "LIA"}, {3310, "LIAN"}, {3324, "LIANG"}, {3335, "LIAO"},
    {3348, "LIE"}, {3353, "LIN"}, {3364, "LING"}, {3379, "LIU"}, {3390, "LONG"}, {3405, "LOU"},
    {3411, "LU"}, {3445, "LUAN"}, {3451, "LUE"}, {3453, "LUN"}, {3460, "LUO"}, {3472, "MA"},
    {3481, "MAI"}, {3487, "MAN"}, {3502, "MANG"}, {3508, "MAO"}, {3520, "ME"}, {3521, "MEI"},
    {3537, "MEN"}, {3540, "MENG"}, {3548, "MI"}, {3562, "MIAN"}, {3571, "MIAO"}, {3579, "MIE"},
    {3581, "MIN"}, {3587, "MING"}, {3593, "MIU"}, {3594, "MO"}, {3617, "MOU"}, {3620, "MU"},
    {3635, "NA"}, {3642, "NAI"}, {3647, "NAN"}, {3650, "NANG"}, {3651, "NAO"}, {3656, "NE"},
    {3657, "NEI"}, {3659, "NEN"}, {3660, "NENG"}, {3661, "NI"}, {3672, "NIAN"},
    {3679, "NIANG"}, {3681, "NIAO"}, {3683, "NIE"}, {3690, "NIN"}, {3691, "NING"},
    {3703, "NIU"}, {3707, "NONG"}, {3711, "NU"}, {3715, "NUAN"}, {3716, "NUE"}, {3718, "NUO"},
    {3722, "O"}, {3723, "OU"}, {3730, "PA"}, {3736, "PAI"}, {3742, "PAN"}, {3750, "PANG"},
    {3755, "PAO"}, {3762, "PEI"}, {3771, "PEN"}, {3773, "PENG"}, {3787, "PI"}, {3810, "PIAN"},
    {3814, "PIAO"}, {3818, "PIE"}, {3820, "PIN"}, {3825, "PING"}, {3834, "PO"}, {3842, "POU"},
    {3843, "PU"}, {3858, "QI"}, {3894, "QIA"}, {3903, "QIAN"}, {3925, "QIANG"}, {3933, "QIAO"},
    {3948, "QIE"}, {3953, "QIN"}, {3964, "QING"}, {3977, "QIONG"}, {3979, "QIU"}, {3987, "QU"},
    {4006, "QUAN"}, {4017, "QUE"}, {4025, "QUN"}, {4027, "RAN"}, {4031, "RANG"}, {4036, "RAO"},
    {4039, "RE"}, {4041, "REN"}, {4051, "RENG"}, {4053, "RI"}, {4054, "RONG"}, {4064, "ROU"},
    {4067, "RU"}, {4077, "RUAN"}, {4079, "RUI"}, {4082, "RUN"}, {4084, "RUO"}, {4086, "SA"},
    {4089, "SAI"}, {4093, "SAN"}, {4103, "SANG"}, {4106, "SAO"}, {4110, "SE"}, {4113, "SEN"},
    {4114, "SENG"}, {4115, "SHA"}, {4124, "SHAI"}, {4126, "SHAN"}, {4142, "SHANG"},
    {4150, "SHAO"}, {4161, "SHE"}, {4173, "SHEN"}, {4189, "SHENG"}, {4206, "SHI"},
    {4253, "SHOU"}, {4263, "SHU"}, {4302, "SHUA"}, {4304, "SHUAI"}, {4308, "SHUAN"},
    {4310, "SHUANG"}, {4313, "SHUI"}, {4317, "SHUN"}, {4321, "SHUO"}, {4325, "SI"},
    {4341, "SONG"}, {4349, "SOU"}, {4353, "SU"}, {4365, "SUAN"}, {4368, "SUI"}, {4379, "SUN"},
    {4382, "SUO"}, {4390, "TA"}, {4405, "TAI"}, {4414, "TAN"}, {4432, "TANG"}, {4445, "TAO"},
    {4456, "TE"}, {4457, "TENG"}, {4461, "TI"}, {4476, "TIAN"}, {4484, "TIAO"}, {4489, "TIE"},
    {4492, "TING"}, {4508, "TONG"}, {4521, "TOU"}, {4525, "TU"}, {4536, "TUAN"}, {4538, "TUI"},
    {4544, "TUN"}, {4547, "TUO"}, {4558, "WA"}, {4565, "WAI"}, {4567, "WAN"}, {4584, "WANG"},
    {4594, "WEI"}, {4633, "WEN"}, {4643, "WENG"}, {4646, "WO"}, {4655, "WU"}, {4684, "XI"},
    {4725, "XIA"}, {4738, "XIAN"}, {4764, "XIANG"}, {4784, "XIAO"}, {4809, "XIE"},
    {4829, "XIN"}, {4839, "XING"}, {4854, "XIONG"}, {4861, "XIU"}, {4870, "XU"},
    {4889, "XUAN"}, {4905, "XUE"}, {4911, "XUN"}, {4925, "YA"}, {4941, "YAN"}, {4974, "YANG"},
    {4991, "YAO"}, {5012, "YE"}, {5027, "YI"}, {5080, "YIN"}, {5102, "YING"}, {5120, "YO"},
    {5121, "YONG"}, {5136, "YOU"}, {5156, "YU"}, {5207, "YUAN"}, {5227, "YUE"}, {5237, "YUN"},
    {5249, "ZA"}, {5252, "ZAI"}, {5259, "ZAN"}, {5263, "ZANG"}, {5266, "ZAO"}, {5280, "ZE"},
    {5284, "ZEI"}, {5285, "ZEN"}, {5286, "ZENG"}, {5290, "ZHA"}, {5310, "ZHAI"},
    {5316, "ZHAN"}, {5333, "ZHANG"}, {5348, "ZHAO"}, {5358, "ZHE"}, {5368, "ZHEN"},
    {5384, "ZHENG"}, {5405, "ZHI"}, {5448, "ZHONG"}, {5459, "ZHOU"}, {5473, "ZHU"},
    {5505, "ZHUA"}, {5507, "ZHUAI"}, {5508, "ZHUAN"}, {5514, "ZHUANG"}, {5521, "ZHUI"},
    {5527, "ZHUN"}, {5529, "ZHUO"}, {5540, "ZI"}, {5555, "ZONG"}, {5562, "ZOU"}, {5566, "ZU"},
    {5574, "ZUAN"}, {5576, "ZUI"}, {5580, "ZUN"}, {5582, "ZUO"},
};
// The last level 1 code. Codes from 5590 to 5600 get no syllable here, and level 2 starts at 5601
// in GetPinyinSyllable.
constexpr int kLevel1Last = 5589;

// Characters the ranges above would misfile (逼 lies at the end of BENG's range,
// 凑 after CONG, 噶 and 嘎 after FU, 楔 after XIAO; 怠 ends DAI's). We give them
// their own readings so names holding them sort where a reader looks for them.
const Level1Row kLevel1Exceptions[] = {
    {1738, "BI"}, {2053, "COU"}, {2101, "DAI"}, {2433, "GA"}, {2434, "GA"}, {4808, "XIE"},
};

// Returns null below 1601 or above 5589. An override wins over the range search. Otherwise
// upper_bound finds the first row that starts after code, and the row before it holds the
// syllable. For example, 1610 finds {1616, "AN"}, so the answer is "AI". The lower bound check
// means next is never the first row, so next - 1 stays inside the table.
const char* Level1Syllable(int code) {
    if (code < kLevel1[0].first || code > kLevel1Last) return nullptr;
    for (const Level1Row& row : kLevel1Exceptions) {
        if (row.first == code) return row.syllable;
    }
    const Level1Row* next = std::upper_bound(
        std::begin(kLevel1), std::end(kLevel1), code,
        [](int c, const Level1Row& row) { return c < row.first; });
    return (next - 1)->syllable;
}

// Lowering touches only ASCII letters. Bytes of 0x80 and above never fall in 'A' to 'Z', so they
// pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

// Codes 5601 to 8794 are level 2. All other codes go to Level1Syllable, which returns null outside
// 1601 to 5589, so a symbol code such as 101 becomes "?".
CString PinyinConverter::GetPinyinSyllable(int code) {
    const char* syllable = (code >= 5601 && code <= 8794) ? PinyinLevel2Syllable(code)
                                                            : Level1Syllable(code);
    return CString(syllable ? syllable : "?");
}

CString PinyinConverter::ToPinyin(CString text) const {
    CString result;
    // Bytes are read as unsigned so that the 0x80 and 0xA1 comparisons work for high bytes.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.GetString());
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            result.AppendChar(static_cast<char>(lead));
            // With apostrophes, each ASCII character gets its own separator, so "ab" becomes
            // "a'b'".
            if (apostrophes) result.AppendChar('\'');
            ++i;
            continue;
        }
        // At the end of the text the "next byte" is the terminator, which drops
        // a trailing lead byte.
        const unsigned char trail = i + 1 < length ? p[i + 1] : 0;
        if (lead < 0xA1 || trail < 0xA1) {
            // Not a GB2312 pair: drop the lead byte and look at the next on its own.
            ++i;
            continue;
        }
        // Example: the pair 0xB0 0xA1 gives 16 * 100 + 1 = 1601, the first level 1 code, so the
        // syllable is "A".
        CString syllable = GetPinyinSyllable((lead - 0xA0) * 100 + (trail - 0xA0));
        // This is cut before the case options apply, so with initialsOnly the single letter is
        // still shaped by firstLetterUpper, and "?" stays "?".
        if (initialsOnly && !syllable.IsEmpty()) syllable = syllable.Left(1);
        // Only letters change case: "?" must stay "?" (a lowered "?" would be
        // "_", a LIKE wildcard in the stored key).
        if (!firstLetterUpper && !syllable.IsEmpty()) syllable.SetAt(0, Lower(syllable[0]));
        // The loop starts at 1, so the first letter follows only firstLetterUpper. With
        // initialsOnly the syllable is one letter and this loop does nothing.
        if (!otherLettersUpper) {
            for (int k = 1; k < syllable.GetLength(); ++k) syllable.SetAt(k, Lower(syllable[k]));
        }
        result += syllable;
        if (apostrophes) result.AppendChar('\'');
        // A whole pair has been consumed. The apostrophe, when wanted, follows the whole syllable,
        // not each byte.
        i += 2;
    }
    return result;
}

// With default options the converter produces "ZHANG" and this lowers it to "zhang". The case
// options therefore never change Convert's result, while apostrophes and initialsOnly still do.
CString PinyinConverter::Convert(CString text) const {
    CString result = ToPinyin(text);
    // Only ASCII letters: the bytes of double-byte characters stay as they are.
    char* buffer = result.GetBuffer();
    for (int k = 0; k < result.GetLength(); ++k) buffer[k] = Lower(buffer[k]);
    // Lowering never changes the length, so the buffer is released with the same length it had.
    result.ReleaseBuffer(result.GetLength());
    return result;
}
