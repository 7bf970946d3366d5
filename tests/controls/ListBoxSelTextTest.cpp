// The chosen entry of a list box read as text.
#include "ControlsTestSupport.h"

#include "Kestrin.UI.Dialogs/Shared/GetListBoxSelText.h"

#include <gtest/gtest.h>

TEST(ListBoxSelTextTest, ReadsTheChosenEntryOrNothing) {
    TestHost host;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 100), &host, 7));
    EXPECT_TRUE(GetListBoxSelText(list).IsEmpty()) << "an empty list";
    list.AddString("我的家人");
    list.AddString("我的朋友");
    struct Case {
        int select;
        const char* text;
    };
    // The cases move from no selection to the second entry, then the first, then back to -1, so
    // clearing a selection that once existed must read as empty, just as the list with no entries
    // did.
    const Case cases[] = {{-1, ""}, {1, "我的朋友"}, {0, "我的家人"}, {-1, ""}};
    for (const Case& c : cases) {
        list.SetCurSel(c.select);
        EXPECT_EQ(CString(c.text), GetListBoxSelText(list)) << c.select;
    }
}
