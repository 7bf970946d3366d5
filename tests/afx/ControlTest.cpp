// The control wrappers with GBK texts: what the windows put in and read back.
#include <gtest/gtest.h>

#include <afx/afxcmn.h>

#include <string>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
// Converts GBK bytes to UTF-8 through UTF-16, so a text can be matched against the probe's
// snapshot; each GBK byte gives at most one UTF-16 unit and each unit at most three UTF-8 bytes,
// so the buffers are large enough, and each returned count trims them, leaving an empty string if
// a conversion fails.
std::string Utf8(const std::string& gbk) {
    std::wstring wide(gbk.size(), L'\0');
    wide.resize(static_cast<size_t>(::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()),
                                                          &wide[0], static_cast<int>(wide.size()))));
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                          &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

// Each test gets a visible 400 by 300 pop-up host made in SetUp, and every control is created as
// its child.
class ControlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "控件", WS_POPUP | WS_VISIBLE, 0, 0,
                                  400, 300, nullptr, nullptr));
    }
    CWnd host;
};
}  // namespace

TEST_F(ControlTest, TreeKeepsTextsDataAndOrder) {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 200), &host, 5));
    HTREEITEM team = tree.InsertItem("联系人");
    HTREEITEM first = tree.InsertItem("张三", team);
    // 302 bytes ending in a double-byte character, so reading it back must go past a first buffer
    // without cutting off the last character.
    std::string longName(300, 'a');
    longName += "尾";
    HTREEITEM second = tree.InsertItem(longName.c_str(), team);
    tree.SetItemData(second, 77);
    tree.Expand(team, TVE_EXPAND);

    // Three items in all: the root and its two children.
    EXPECT_EQ(3u, tree.GetCount());
    EXPECT_EQ(team, tree.GetRootItem());
    EXPECT_EQ(first, tree.GetChildItem(team));
    EXPECT_EQ(second, tree.GetNextSiblingItem(first));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(second));
    EXPECT_EQ(team, tree.GetParentItem(second));
    EXPECT_STREQ("张三", tree.GetItemText(first));
    EXPECT_EQ(longName, tree.GetItemText(second).GetString());  // longer than a first buffer
    EXPECT_EQ(77u, tree.GetItemData(second));
    EXPECT_TRUE(tree.ItemHasChildren(team));

    tree.SetItemHeight(30);
    EXPECT_EQ(30, tree.GetItemHeight());
    EXPECT_TRUE(tree.SelectItem(first));
    EXPECT_EQ(first, tree.GetSelectedItem());
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(first, &row, FALSE));
    // Hit-testing the centre of the first row's rectangle must give that row back.
    EXPECT_EQ(first, tree.HitTest(row.CenterPoint()));
    EXPECT_EQ(second, tree.GetNextVisibleItem(first));

    // With the first child gone, the second becomes the parent's first child.
    EXPECT_TRUE(tree.DeleteItem(first));
    EXPECT_EQ(second, tree.GetChildItem(team));
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(0u, tree.GetCount());
}

TEST_F(ControlTest, ListsGiveBackTheirTexts) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &host, 6));
    combo.AddString("北京");
    int index = combo.AddString("上海市");
    combo.SetItemData(index, 21);
    EXPECT_EQ(2, combo.GetCount());
    CString text;
    combo.GetLBText(index, text);
    EXPECT_STREQ("上海市", text);
    EXPECT_EQ(index, combo.FindStringExact(-1, "上海市"));
    // FindStringExact wants the whole text, so a prefix gives CB_ERR; -1 searches from the first
    // item.
    EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, "上海"));
    EXPECT_EQ(21u, combo.GetItemData(index));
    combo.SetCurSel(index);
    EXPECT_EQ(index, combo.GetCurSel());
    // An index past the items leaves the text empty instead of keeping "上海市" from the read before.
    combo.GetLBText(9, text);
    EXPECT_TRUE(text.IsEmpty());

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 100), &host, 7));
    list.AddString("第一");
    // Inserting at 0 moves "第一" to index 1.
    list.InsertString(0, "第零");
    list.GetText(1, text);
    EXPECT_STREQ("第一", text);
    // A new list has no selection.
    EXPECT_EQ(LB_ERR, list.GetCurSel());
    list.SetCurSel(1);
    EXPECT_EQ(1, list.GetCurSel());
    // Deleting index 0 of the two items leaves one.
    list.DeleteString(0);
    EXPECT_EQ(1, list.GetCount());
}

namespace {
// Tells a length above the text, as an ANSI list of double-byte texts may.
template <class Base, UINT kLengthMessage>
class COvercountingList : public Base {
public:
    // Adds 4 to every non-negative length answer to the chosen message; negative error answers and
    // all other messages pass unchanged.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = Base::WindowProc(message, wParam, lParam);
        if (message == kLengthMessage && result >= 0) result += 4;
        return result;
    }
};
}  // namespace

// Lengths are reported 4 bytes too long, yet each read must end where the text ends: "上海市" is 6
// bytes, "第一" 4, with nothing of the stale text and no trailing slack kept.
TEST_F(ControlTest, ListTextsEndWhereTheTextEndsWhenTheLengthIsOvercounted) {
    COvercountingList<CComboBox, CB_GETLBTEXTLEN> combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &host, 12));
    combo.AddString("上海市");
    COvercountingList<CListBox, LB_GETTEXTLEN> list;
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 200, 100), &host, 13));
    list.AddString("第一");
    list.SetCurSel(0);

    CString text("stale text, longer than either");
    combo.GetLBText(0, text);
    EXPECT_EQ(CString("上海市"), text);
    EXPECT_EQ(6, text.GetLength());
    list.GetText(0, text);
    EXPECT_EQ(CString("第一"), text);
    EXPECT_EQ(4, text.GetLength());
    CString chosen("stale text, longer than either");
    // With TRUE the exchange reads from the controls: DDX_LBString takes the selected string of
    // list 13, through the same overcounted length.
    CDataExchange dx(&host, TRUE);
    DDX_LBString(&dx, 13, chosen);
    EXPECT_EQ(CString("第一"), chosen);
    EXPECT_EQ(4, chosen.GetLength());
}

TEST_F(ControlTest, RichEditAppendsFormatsAndSelects) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), &host, 8));
    // SetSel(-1, -1) puts the caret at the end, so each ReplaceSel that follows appends.
    edit.SetSel(-1, -1);
    edit.ReplaceSel("你好");
    edit.SetSel(-1, -1);
    CHARFORMAT2A format{};
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(255, 0, 0);
    // The red format applies to the empty selection at the end, so only "世界", inserted next, comes
    // out red, as the read of selection 2 to 4 below shows.
    edit.SetSelectionCharFormat(format);
    edit.ReplaceSel("世界");
    edit.SetSel(0, -1);
    EXPECT_STREQ("你好世界", edit.GetSelText());
    CString whole;
    edit.GetWindowText(whole);  // its length counts characters, not bytes
    EXPECT_STREQ("你好世界", whole);
    // Positions count characters, not bytes: 2 to 4 is the second pair, "世界", four bytes long.
    edit.SetSel(2, 4);
    EXPECT_STREQ("世界", edit.GetSelText());
    CHARFORMAT2A read{};
    edit.GetSelectionCharFormat(read);
    EXPECT_EQ(RGB(255, 0, 0), read.crTextColor);
    edit.SetEventMask(ENM_LINK);
    // GetEventMask gives back exactly the mask that was set.
    EXPECT_EQ(static_cast<DWORD>(ENM_LINK), edit.GetEventMask());
    // GetIRichEditOle hands out a reference that the caller must release.
    IRichEditOle* ole = edit.GetIRichEditOle();
    ASSERT_NE(nullptr, ole);
    ole->Release();
}

TEST_F(ControlTest, WindowTextsAreReadWhole) {
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 100), &host, 10));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 300, 20), &host, 11));
    // 505 bytes: 500 'x', two double-byte characters, then 3 'y', so double-byte characters sit
    // far into a long text.
    const std::string longMixed = std::string(500, 'x') + "中文" + std::string(3, 'y');
    for (CWnd* w : {static_cast<CWnd*>(&rich), static_cast<CWnd*>(&edit)}) {
        // An empty text, one ASCII byte, one double-byte character and the long mixed text each go
        // through both the rich edit and the plain edit.
        for (const std::string& t : {std::string(), std::string("a"), std::string("中"), longMixed}) {
            w->SetWindowText(t.c_str());
            // Every read starts from "stale", so a read that leaves the old contents in place
            // shows up as a mismatch.
            CString read("stale");
            w->GetWindowText(read);
            EXPECT_EQ(t, read.GetString()) << t.size() << " bytes";
            // Data exchange and the probe read them the same way.
            CString exchanged("stale");
            CDataExchange dx(&host, TRUE);
            // With TRUE, DDX_Text reads the control found by its ID in the host.
            DDX_Text(&dx, w->GetDlgCtrlID(), exchanged);
            EXPECT_EQ(t, exchanged.GetString()) << t.size() << " bytes";
            // Only non-empty texts are looked for in the host's snapshot, as a quoted "text" field
            // in UTF-8.
            if (!t.empty()) {
                EXPECT_NE(std::string::npos,
                          CProbe::Snapshot(host.m_hWnd).find("\"text\":\"" + Utf8(t) + "\""))
                    << t.size() << " bytes";
            }
        }
    }
}

TEST_F(ControlTest, SliderImageListAndToolTips) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &host, 9));
    slider.SetRange(0, 100);
    // A position past the range is clamped to its maximum of 100.
    slider.SetPos(150);
    EXPECT_EQ(100, slider.GetPos());
    EXPECT_EQ(100, slider.GetRangeMax());

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    // The first image added takes index 0.
    EXPECT_EQ(0, images.Add(::LoadIconA(nullptr, MAKEINTRESOURCEA(32512))));
    EXPECT_EQ(1, images.GetImageCount());
    // ExtractIcon makes a new icon, which the caller destroys.
    HICON icon = images.ExtractIcon(0);
    EXPECT_NE(nullptr, icon);
    ::DestroyIcon(icon);
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(0, images.GetImageCount());

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    CRect area(0, 0, 50, 50);
    // Tool 1 covers (0, 0) to (50, 50) of the host; later updates and the removal name the tool by
    // the same window and id.
    EXPECT_TRUE(tips.AddTool(&host, "提示", &area, 1));
    EXPECT_EQ(1, tips.GetToolCount());
    tips.UpdateTipText("新提示", &host, 1);
    tips.DelTool(&host, 1);
    EXPECT_EQ(0, tips.GetToolCount());
}
