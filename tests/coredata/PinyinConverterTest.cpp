/*
 * Tests PinyinConverter in three ways: ToPinyin and Convert over whole strings, the four option
 * flags that shape ToPinyin's output, and the static GetPinyinSyllable lookup. That lookup takes a
 * code made of the zone times 100 plus the position. Level 1 spans 1601 to 5589, where 5337 gives
 * ZHANG, and level 2 spans zones 56 to 87; other codes give "?". In level 1 a row's syllable
 * covers every code up to the start of the next row. Level 2 is checked as a whole table, with an
 * explicit list of the codes that have no syllable.
 */
#include "core/PinyinConverter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One text is checked against both outputs of a default converter. ToPinyin gives upper-case
// syllables and leaves other characters as they are, while Convert lower-cases the whole result,
// including ASCII input.
struct TextCase {
    const char* text;
    const char* pinyin;     // ToPinyin
    const char* converted;  // Convert
};

class PinyinTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(PinyinTextTest, ConvertsWithDefaultOptions) {
    const PinyinConverter converter;
    EXPECT_EQ(std::string(converter.ToPinyin(GetParam().text)), GetParam().pinyin);
    EXPECT_EQ(std::string(converter.Convert(GetParam().text)), GetParam().converted);
}

// Non-Chinese bytes pass through unchanged. Each double-byte character without a syllable becomes
// a single "?", so the three full-width characters yield three.
INSTANTIATE_TEST_SUITE_P(
    Texts, PinyinTextTest,
    testing::Values(
        TextCase{"张三", "ZHANGSAN", "zhangsan"},
        TextCase{"Zhang San 42", "Zhang San 42", "zhang san 42"},
        TextCase{"abc张", "abcZHANG", "abczhang"},
        TextCase{"", "", ""},
        // Full-width letters and digits, symbols of zones 1 to 15, radicals.
        TextCase{"Ａ１、", "???", "???"},
        TextCase{"丨", "?", "?"},
        // Outside GB2312 with an ASCII trail byte: the lead byte is dropped.
        TextCase{"\x81\x40", "@", "@"},
        // A lead byte as the last byte is dropped.
        TextCase{"张\xD5", "ZHANG", "zhang"},
        TextCase{"而贰", "ERER", "erer"},
        // Both ends of each level and what lies beyond them.
        TextCase{"啊座", "AZUO", "azuo"},
        TextCase{"\xD7\xFA", "?", "?"},    // 5590: after the last level-1 row
        TextCase{"亍齄", "CHUZHA", "chuzha"},
        TextCase{"\xF8\xA1", "?", "?"},    // zone 88
        // Level-1 characters the ranges alone would misfile.
        TextCase{"逼凑怠噶嘎楔", "BICOUDAIGAGAXIE", "bicoudaigagaxie"}));

// Each int is set on the converter as a flag before the call. The expected strings show that
// apostrophes adds ' after each output unit, whether that unit is a syllable, an ASCII letter or
// "?".
struct OptionCase {
    int apostrophes, firstUpper, otherUpper, initials;
    const char* text;
    const char* pinyin;
};

class PinyinOptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(PinyinOptionTest, AppliesOptions) {
    PinyinConverter converter;
    converter.apostrophes = GetParam().apostrophes;
    converter.firstLetterUpper = GetParam().firstUpper;
    converter.otherLettersUpper = GetParam().otherUpper;
    converter.initialsOnly = GetParam().initials;
    EXPECT_EQ(std::string(converter.ToPinyin(GetParam().text)), GetParam().pinyin);
}

// firstLetterUpper and otherLettersUpper act separately on the first letter and on the remaining
// letters of each syllable, so 0 and 1 give zHANGsAN. initialsOnly keeps one letter per syllable.
INSTANTIATE_TEST_SUITE_P(
    Options, PinyinOptionTest,
    testing::Values(OptionCase{1, 1, 1, 0, "张a", "ZHANG'a'"},
                    OptionCase{0, 1, 1, 1, "张三", "ZS"},
                    OptionCase{0, 0, 1, 0, "张三", "zHANGsAN"},
                    OptionCase{0, 1, 0, 0, "张三", "ZhangSan"},
                    OptionCase{0, 0, 0, 1, "张三", "zs"},
                    // "?" is no letter: lowering it would make a LIKE wildcard.
                    OptionCase{0, 0, 0, 0, "丨Ａ", "??"},
                    OptionCase{1, 1, 1, 1, "丨", "?'"}));

// A level-1 code between two row starts takes the earlier row's syllable: 1602 takes A from 1601,
// and 1794 to 1802 take BING until BO starts at 1803. Codes below 1601, codes from 5590 up and
// codes that are not positive give "?".
TEST(PinyinSyllableTest, LevelOneRowsCoverUpToTheNextRow) {
    const struct {
        int code;
        const char* syllable;
    } cases[] = {
        {1601, "A"},     {1602, "A"},     {1603, "AI"},    {2287, "EN"},  {2288, "ER"},
        {2301, "ER"},    {2302, "FA"},    {1788, "BING"},  {1794, "BING"}, {1801, "BING"},
        {1802, "BING"},  {1803, "BO"},    {5337, "ZHANG"}, {4093, "SAN"},  {5582, "ZUO"},
        {5589, "ZUO"},   {5590, "?"},     {1600, "?"},     {1595, "?"},    {9401, "?"},
        {0, "?"},        {-1, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(PinyinConverter::GetPinyinSyllable(c.code)), c.syllable)
            << "code " << c.code;
    }
}

// The codes of level 2 that keep no syllable.
const std::set<int> kNoSyllable = {
    5602, 5613, 5615, 5628, 5636, 5646, 5654, 5661, 5673, 5676, 5691, 5719, 5721, 5772, 5779,
    5790, 5791, 5802, 5805, 5819, 5864, 5866, 5910, 5940, 5941, 5962, 5986, 6008, 6014, 6019,
    6034, 6082, 6116, 6125, 6177, 6181, 6185, 6192, 6228, 6235, 6238, 6248, 6323, 6331, 6375,
    6405, 6406, 6412, 6447, 6477, 6480, 6516, 6532, 6533, 6560, 6566, 6574, 6575, 6591, 6626,
    6627, 6628, 6664, 6674, 6706, 6707, 6714, 6722, 6745, 6747, 6760, 6763, 6778, 6783, 6821,
    6864, 6877, 6882, 6894, 6902, 6905, 6917, 6918, 6919, 6933, 6946, 6969, 6970, 6988, 7001,
    7018, 7043, 7048, 7074, 7089, 7103, 7142, 7148, 7161, 7186, 7191, 7232, 7261, 7265, 7303,
    7312, 7313, 7359, 7371, 7386, 7423, 7425, 7467, 7522, 7601, 7615, 7621, 7665, 7669, 7674,
    7717, 7734, 7739, 7789, 7826, 7829, 7830, 7836, 7878, 7904, 7909, 7910, 7914, 7922, 7931,
    7971, 7992, 8003, 8031, 8058, 8061, 8063, 8076, 8088, 8114, 8134, 8145, 8147, 8160, 8171,
    8176, 8189, 8214, 8235, 8250, 8259, 8275, 8281, 8325, 8327, 8350, 8381, 8386, 8405, 8447,
    8473, 8510, 8511, 8518, 8523, 8540, 8545, 8552, 8553, 8608, 8666, 8667, 8679, 8706, 8715,
    8750, 8753, 8783,
};

// First collects every syllable that level 1 can produce, skipping positions outside 1 to 94. It
// then walks all of level 2, where each code must either be listed in kNoSyllable and give "?" or
// give an all-capital syllable. Syllables that level 1 never yields are gathered for comparison
// with the expected set.
TEST(PinyinSyllableTest, LevelTwoTableAsAWhole) {
    std::set<std::string> levelOne;
    for (int code = 1601; code <= 5589; ++code) {
        if (code % 100 >= 1 && code % 100 <= 94) {
            levelOne.insert(std::string(PinyinConverter::GetPinyinSyllable(code)));
        }
    }
    levelOne.erase("?");
    EXPECT_EQ(levelOne.size(), 395u);  // the rows' 393 syllables, plus COU and GA

    int withSyllable = 0;
    std::set<std::string> onlyInLevelTwo;
    for (int zone = 56; zone <= 87; ++zone) {
        for (int pos = 1; pos <= 94; ++pos) {
            const int code = zone * 100 + pos;
            const std::string s(PinyinConverter::GetPinyinSyllable(code));
            if (kNoSyllable.count(code)) {
                EXPECT_EQ(s, "?") << "code " << code;
                continue;
            }
            // An ASSERT ends the test at the first missing syllable, so one shifted table cannot
            // flood the output with thousands of failures.
            ASSERT_NE(s, "?") << "code " << code;
            ++withSyllable;
            for (char c : s) ASSERT_TRUE(c >= 'A' && c <= 'Z') << "code " << code << " " << s;
            if (!levelOne.count(s)) onlyInLevelTwo.insert(s);
        }
        // Position 95 (a trail byte of 0xFF) names no character.
        EXPECT_EQ(std::string(PinyinConverter::GetPinyinSyllable(zone * 100 + 95)), "?");
    }
    // The 32 zones of 94 positions make 3008 codes, and the 183 codes listed in kNoSyllable leave
    // 2825.
    EXPECT_EQ(withSyllable, 2825);
    // COU and GA come with the level-1 readings we gave 凑, 噶 and 嘎; EI is 诶's.
    EXPECT_EQ(onlyInLevelTwo, (std::set<std::string>{"CEN", "DIA", "EI", "M", "N", "NOU"}));

    // Spot checks near both ends of level 2, next to codes from kNoSyllable, so a shifted table
    // shows up as a wrong syllable at a known place.
    const struct {
        int code;
        const char* syllable;
    } telling[] = {{5601, "CHU"}, {5603, "WU"}, {5604, "GAI"}, {5605, "NIAN"},
                   {5606, "SA"},  {8786, "AN"}, {8794, "ZHA"}, {5613, "?"},
                   {5615, "?"},   {5673, "?"},  {5602, "?"}};
    for (const auto& t : telling) {
        EXPECT_EQ(std::string(PinyinConverter::GetPinyinSyllable(t.code)), t.syllable)
            << "code " << t.code;
    }
}

}  // namespace
