// How the conference window draws its texts and buttons, read back from its
// own painting, and the call-group page's row count of the group it shows.
#include "ConferenceFixture.h"
#include "../support/WindowPicture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The dark ink of a text drawn in black or near it.
bool IsInk(COLORREF c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; }

// The box around the ink inside an area of the window's painting; empty
// when there is none.
RECT InkBox(const WindowPicture& picture, const RECT& area) {
    RECT box{picture.Width(), picture.Height(), -1, -1};
    for (int y = std::max(0L, area.top); y < std::min<LONG>(picture.Height(), area.bottom); ++y) {
        for (int x = std::max(0L, area.left); x < std::min<LONG>(picture.Width(), area.right); ++x) {
            if (!IsInk(picture.PixelAt(x, y))) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box.right < 0 ? RECT{} : box;
}

class ConferenceLooksTest : public ConferenceWindowTest {
protected:
    std::string FamilyRow() {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.name.rfind(Utf8("家人("), 0) == 0) return row.name;
        }
        return std::string();
    }
};

TEST_F(ConferenceLooksTest, TheCaptionStaysInsideTheTitleBand) {
    OpenFamily();
    const WindowPicture picture(Window(), PRF_CLIENT);
    // The title band is the background picture's top 25 rows; the caption
    // is all that is drawn dark left of the title buttons.
    const RECT ink = InkBox(picture, RECT{2, 1, picture.Width() - 60, 50});
    ASSERT_LT(ink.left, ink.right) << "no caption drawn";
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.bottom, 24) << "the caption reaches down to row " << ink.bottom - 1;
    Shot(Window(), "conference-caption");
}

TEST_F(ConferenceLooksTest, StatusTextsAndTheStripsButtonsKeepOffTheEdges) {
    OpenFamily();
    for (const char* name : {"李娜", "王芳"}) ASSERT_TRUE(ClickRow(MemberTree(), Utf8(name)));
    struct StatusCase {
        const char* text;
        std::function<void()> makeIt;
    };
    const StatusCase cases[] = {
        {"未选中群呼成员！", [this] { Start(); }},
        {"正在通话，不能删除成员！", [this] { Conference()->ShowStatus("正在通话，不能删除成员！", 5); }},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.text);
        c.makeIt();
        ASSERT_EQ(Utf8(c.text), StatusLine());
        const WindowPicture picture(Window(), PRF_CLIENT);
        const RECT line = RectOf(ControlOf(Snapshot(Window()), "panel", 0));
        const RECT ink = InkBox(picture, RECT{0, line.top, picture.Width(), line.bottom});
        ASSERT_LT(ink.left, ink.right) << "the status line drew nothing";
        EXPECT_GE(ink.left, 8) << "the text starts " << ink.left << " px from the window's left edge";
        EXPECT_LE(ink.right, picture.Width() - 8);
    }
    Shot(Window(), "conference-status-line");

    // 添加成员 and 删除成员 sit inside the member strip, as far from its
    // right end as the group name is from its left.
    RECT client{};
    ::GetClientRect(Window(), &client);
    const Json::Value snapshot = Snapshot(Window());
    const RECT remove = RectOf(ControlOf(snapshot, "button", KNCallFriendGroupDialog::RemoveButton));
    const RECT add = RectOf(ControlOf(snapshot, "button", KNCallFriendGroupDialog::PickerButton));
    EXPECT_GE(client.right - remove.right, 10) << "删除成员 ends " << client.right - remove.right << " px from the edge";
    EXPECT_LE(add.right, remove.left);
    EXPECT_GE(add.left, client.right / 2);
}

// How far apart two colours are, over the three channels.
int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The strong colour of a red or green pill, not a light band or white.
bool IsPillFace(COLORREF c) {
    const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
    const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
    return hi - lo >= 60;
}

TEST_F(ConferenceLooksTest, TheRowsPillsSitInsideTheirBandsWithAWholeTopEdge) {
    OpenFamily();
    StartAndTalk();
    PushStatus(std::string(kLi) + ":2");
    ASSERT_TRUE(WaitForStatus(kLi, "quit"));
    PumpPending();
    Shot(Window(), "conference-row-pills");
    const WindowPicture picture(MemberTree(), PRF_CLIENT);
    const Json::Value rows = Snapshot(MemberTree())["state"]["rows"];
    struct PillCase {
        const char* member;
        const char* pill;
    };
    for (const PillCase& c : {PillCase{"李娜", "呼叫"}, PillCase{"王芳", "挂断"}}) {
        SCOPED_TRACE(std::string(c.member) + " " + c.pill);
        RECT row{};
        for (const Json::Value& r : rows) {
            if (r["shows"].asString() == Utf8(c.member)) row = RectOf(r);
        }
        ASSERT_LT(row.top, row.bottom) << "no row shows the member";
        // The band: the highlighted rows, read just left of the pill.
        const int x0 = row.right - 48;
        const COLORREF band = picture.PixelAt(x0, row.top + 1);
        int bandBottom = row.top + 1;
        while (bandBottom < row.bottom && picture.PixelAt(x0, bandBottom) == band) ++bandBottom;
        const COLORREF below = picture.PixelAt(x0, row.bottom - 1);
        ASSERT_LT(bandBottom, row.bottom) << "the band fills the whole row";
        // The pill: whatever is drawn at the row's right end, shadow too.
        RECT pill{row.right, row.bottom, -1, -1};
        for (int y = row.top; y < std::min<LONG>(picture.Height(), row.bottom); ++y) {
            for (int x = row.right - 46; x < row.right; ++x) {
                const COLORREF p = picture.PixelAt(x, y);
                if (Distance(p, band) <= 24 || Distance(p, below) <= 24) continue;
                pill.left = std::min<LONG>(pill.left, x);
                pill.top = std::min<LONG>(pill.top, y);
                pill.right = std::max<LONG>(pill.right, x + 1);
                pill.bottom = std::max<LONG>(pill.bottom, y + 1);
            }
        }
        ASSERT_LT(pill.left, pill.right) << "no pill drawn";
        EXPECT_GE(pill.top, row.top + 1);
        EXPECT_LE(pill.bottom, bandBottom) << "the pill reaches row " << pill.bottom - 1 - row.top
                                           << " of its row, its band ends at row " << bandBottom - 1 - row.top;
        // Down the middle of the pill's top edge, above its label, the face
        // is whole: no row of it lets the band show through.
        for (int x = pill.left + 14; x < pill.right - 14; ++x) {
            int y = pill.top;
            while (y < pill.bottom && !IsPillFace(picture.PixelAt(x, y))) ++y;
            ASSERT_LT(y, pill.bottom) << "column " << x << " has no face";
            for (int k = 1; k <= 3; ++k) {
                EXPECT_TRUE(IsPillFace(picture.PixelAt(x, y + k)))
                    << "column " << x - pill.left << ", row " << y + k - pill.top << " of the pill shows 0x" << std::hex
                    << picture.PixelAt(x, y + k);
            }
        }
    }
}

TEST_F(ConferenceLooksTest, TheGroupsRowCountFollowsItsMembersWhileItsWindowIsOpen) {
    OpenFamily();
    ASSERT_EQ(Utf8("家人(3)"), FamilyRow());
    struct CountCase {
        const char* what;
        std::function<void()> change;
        const char* row;
    };
    const CountCase cases[] = {
        {"a member added", [this] { Conference()->AddMember("张三", "13512345678"); }, "家人(4)"},
        {"another added", [this] { Conference()->AddMember("赵四", "13512345679"); }, "家人(5)"},
        // 王芳 deselected stays; the other three go.
        {"the selected removed",
         [this] {
             ASSERT_TRUE(ClickRow(MemberTree(), Utf8("王芳")));
             ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
         },
         "家人(2)"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(Utf8(c.row), FamilyRow());
    }
    // Closed and saved: the service's count is the same.
    const size_t queries = GroupRequests("query").size();
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > queries; }, 15000));
    ASSERT_TRUE(WaitForReload());
    ASSERT_EQ(1u, GroupRequests("update").size());
    EXPECT_EQ(Utf8("家人(2)"), FamilyRow());
}

TEST_F(ConferenceLooksTest, AReloadWhileTheWindowHoldsUnsavedMembersKeepsTheirCount) {
    OpenFamily();
    Conference()->AddMember("张三", "13512345678");
    ASSERT_EQ(Utf8("家人(4)"), FamilyRow());
    // The page reloads (another group's change, say): the service still
    // lists three, the window shows four.
    Page()->RefreshGroupTree();
    ASSERT_TRUE(WaitForReload());
    EXPECT_EQ(Utf8("家人(4)"), FamilyRow());
}

}  // namespace
