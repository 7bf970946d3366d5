/*
 * Checks the CString class: copies that do not share later edits, extraction that clamps any count
 * to the string, searches and edits that treat a double-byte character as one unit, tokenizing and
 * formatting, and direct writes into its buffer. Each test builds its values inline and compares
 * them with the expected text.
 */
#include <gtest/gtest.h>

#include <afx/CString.h>

#include <cstring>
#include <string>
#include <vector>

TEST(CString, ValueSemantics) {
    CString a("abc");
    CString b = a;
    b += "def";
    EXPECT_STREQ("abc", a);
    EXPECT_STREQ("abcdef", b);
    CString c(static_cast<const char*>(nullptr));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(CString("x") + 'y' + "z", "xyz");
}

TEST(CString, ExtractionClampsOutOfRangeCounts) {
    const CString s("13800138000");
    struct Case { CString got; const char* want; };
    // s has 11 characters: Mid(-2, 3) starts at 0 and gives 138, Mid(9, 10) keeps only the two
    // that are left, and Mid(11, 1) starts at the end and gives nothing.
    const Case cases[] = {
        {s.Left(3), "138"},      {s.Left(-1), ""},          {s.Left(99), "13800138000"},
        {s.Right(4), "8000"},    {s.Right(-5), ""},         {s.Right(99), "13800138000"},
        {s.Mid(3), "00138000"},  {s.Mid(-2, 3), "138"},     {s.Mid(9, 10), "00"},
        {s.Mid(20), ""},         {s.Mid(2, -1), ""},        {s.Mid(11, 1), ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.want, c.got);
}

TEST(CString, SearchesStepOverDoubleByteCharacters) {
    // The trail byte of 藏 (B2 D8) is not a letter, but 癨 (F0 5C) ends in a
    // backslash: a byte search would find a separator inside the character.
    const CString path("C:\\癨\\a.txt");
    // By byte: C, colon and backslash at 0 to 2, the double-byte character at 3 and 4, the next
    // backslash at 5.
    EXPECT_EQ(2, path.Find('\\'));
    EXPECT_EQ(5, path.ReverseFind('\\'));
    EXPECT_EQ(5, path.Find('\\', 3));
    EXPECT_EQ(-1, CString("癨").Find('\\'));
    EXPECT_EQ(-1, CString("癨").FindOneOf("\\/"));
    CString r("癨\\x");
    EXPECT_EQ(1, r.Replace('\\', '/'));
    EXPECT_STREQ("癨/x", r);
    CString t("\\癨");
    t.TrimRight('\\');
    EXPECT_STREQ("\\癨", t);
    CString u("张三");
    u.MakeUpper();
    EXPECT_STREQ("张三", u);
    // Indexes count bytes, so the two-byte character before it puts it at 2.
    EXPECT_EQ(2, CString("张三").Find("三"));
}

TEST(CString, EditingOperations) {
    CString s("  a,b,,c  ");
    s.Trim();
    EXPECT_STREQ("a,b,,c", s);
    EXPECT_EQ(3, s.Replace(",", ";"));
    EXPECT_STREQ("a;b;;c", s);
    EXPECT_EQ(3, s.Remove(';'));
    EXPECT_STREQ("abc", s);
    s.Insert(1, "XY");
    EXPECT_STREQ("aXYbc", s);
    s.Delete(1, 2);
    EXPECT_STREQ("abc", s);
    s.Delete(2, 10);
    EXPECT_STREQ("ab", s);
    s.MakeUpper();
    EXPECT_STREQ("AB", s);
    EXPECT_EQ(0, s.CompareNoCase("ab"));
    EXPECT_STREQ("BA", CString("AB").MakeReverse());
    EXPECT_STREQ("三张", CString("张三").MakeReverse());
}

TEST(CString, TokenizeAndFormat) {
    CString text("k:1 v:3.2.0  m:x");
    int pos = 0;
    std::vector<std::string> parts;
    // The loop ends when pos turns -1; the double space between tokens yields no empty token.
    for (CString tok = text.Tokenize(" ", pos); pos != -1; tok = text.Tokenize(" ", pos)) {
        parts.push_back(tok.GetString());
    }
    EXPECT_EQ((std::vector<std::string>{"k:1", "v:3.2.0", "m:x"}), parts);

    CString f;
    f.Format("%02d:%02d:%02d %s", 1, 2, 3, "张三");
    EXPECT_STREQ("01:02:03 张三", f);
    f.AppendFormat("%d", 42);
    EXPECT_STREQ("01:02:03 张三42", f);
    CString big;
    big.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(5000, big.GetLength());
}

TEST(CString, BufferAccess) {
    CString s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(5, s.GetLength());
    // The buffer still holds the five characters written before; on release the length is
    // recounted up to the new terminator.
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_STREQ("he", s);
    s.GetBufferSetLength(1);
    s.ReleaseBuffer(1);
    EXPECT_STREQ("h", s);
}
