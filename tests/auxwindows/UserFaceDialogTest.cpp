// The emoticon picker, run modally as the chat window runs it: placement at
// the screen's edges, hover and picks, the ways it is cancelled, and cells
// whose face is missing.
#include "AuxTestSupport.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserFaceDialog.h"

#include <gtest/gtest.h>

#include <memory>

using Kestrin::UI::Dialogs::KNUserFaceDialog;

namespace {

// A left press is a press of its own (Presses.h).
void Post(HWND h, UINT message, POINT p, WPARAM keys = 0) {
    if (message == WM_LBUTTONDOWN) {
        PostPress(h, p, keys);
        return;
    }
    ::PostMessageA(h, message, keys, MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)));
}

void PostKeyDown(HWND h, UINT vk) { ::PostMessageA(h, WM_KEYDOWN, vk, 1); }

struct Picked {
    INT_PTR result = -1;
    std::string file;
    Json::Value probe;  // taken by a step that asks for it
};

// A picker at a fixed anchor driven by the steps; they get its window.
// Steps left when the picker has ended do nothing, and every step has run
// before the picker goes.
Picked RunPicker(const std::vector<std::function<void(HWND, Picked&)>>& steps, POINT anchor = {300, 500}) {
    KNUserFaceDialog picker(anchor, nullptr);
    Picked picked;
    std::vector<std::function<void()>> bound;
    for (const auto& step : steps) {
        bound.push_back([&picker, &picked, step] {
            if (picker.GetSafeHwnd() != nullptr) step(picker.GetSafeHwnd(), picked);
        });
    }
    // A picker its steps left open is ended, so a failing test never hangs.
    bound.push_back([&picker] {
        if (picker.GetSafeHwnd() != nullptr) picker.EndDialog(-2);
    });
    RunSteps(std::move(bound));
    picked.result = picker.DoModal();
    PumpPending();
    picked.file = static_cast<const char*>(picker.GetSelectedFace());
    return picked;
}

std::string FacePath(int n) { return ProgramFolder() + "Face\\" + std::to_string(n) + ".bmp"; }

// A face file out of the way for the scope.
class MissingFace {
public:
    explicit MissingFace(int n) : path_(FacePath(n)) { moved_ = ::MoveFileA(path_.c_str(), (path_ + ".away").c_str()); }
    ~MissingFace() {
        if (moved_) ::MoveFileA((path_ + ".away").c_str(), path_.c_str());
    }
    bool Moved() const { return moved_ != FALSE; }

private:
    std::string path_;
    BOOL moved_;
};

}  // namespace

TEST(UserFaceDialog, OpensAboveTheCursorAndInsideTheScreen) {
    const int S = ::GetSystemMetrics(SM_CXSCREEN);
    const struct {
        POINT anchor;
        POINT expected;
    } cases[] = {
        {{100, 400}, {100, 400 - 311}},    // room above: above the cursor
        {{100, 200}, {100, 200}},          // no room above: at its height
        {{120, 311}, {120, 0}},            // exactly room above
        {{S - 10, 400}, {S - 446, 89}},    // near the right edge: on the edge
        {{S - 446, 50}, {S - 446, 50}},    // its right edge just on the screen's
    };
    for (const auto& c : cases) {
        RECT placed{};
        const Picked picked = RunPicker({[&placed](HWND h, Picked&) {
                                             ::GetWindowRect(h, &placed);
                                             Post(h, WM_RBUTTONUP, POINT{5, 5});
                                         }},
                                        c.anchor);
        EXPECT_EQ(IDCANCEL, picked.result);
        EXPECT_EQ(c.expected.x, placed.left) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(c.expected.y, placed.top) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(446, placed.right - placed.left);
        EXPECT_EQ(311, placed.bottom - placed.top);
        const CPoint computed = KNUserFaceDialog::PlaceFor(c.anchor, S);
        EXPECT_EQ(c.expected.x, computed.x);
        EXPECT_EQ(c.expected.y, computed.y);
    }
}

TEST(UserFaceDialog, HoveringCellTwoFourAndClickingPicksFaceThirtyFive) {
    const Picked picked = RunPicker({
        [](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, FaceCellCentre(2, 4)); },
        [](HWND h, Picked& p) {
            p.probe = Probe(h);
            // Moving off the grid keeps the face.
            Post(h, WM_MOUSEMOVE, POINT{200, 270});
        },
        [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, POINT{200, 270}, MK_LBUTTON); },
    });
    EXPECT_EQ(IDOK, picked.result);
    EXPECT_EQ(FacePath(35), picked.file);
    EXPECT_EQ(34, picked.probe["state"]["selectedFace"].asInt());
    EXPECT_EQ(6 + 29 * 4, picked.probe["state"]["hoveredCell"][0].asInt());
    EXPECT_EQ(29 + 29 * 2, picked.probe["state"]["hoveredCell"][1].asInt());
    EXPECT_EQ(105, picked.probe["state"]["markedCells"].asInt());
}

TEST(UserFaceDialog, EveryCornerCellPicksItsOwnFace) {
    const struct {
        int row, column, face;
    } cells[] = {{0, 0, 1}, {0, 14, 15}, {6, 0, 91}, {6, 14, 105}, {3, 7, 53}};
    for (const auto& c : cells) {
        const Picked picked = RunPicker({
            [&c](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, FaceCellCentre(c.row, c.column)); },
            [](HWND h, Picked&) { PostKeyDown(h, VK_RETURN); },
        });
        EXPECT_EQ(IDOK, picked.result);
        EXPECT_EQ(FacePath(c.face), picked.file) << c.row << "," << c.column;
    }
}

TEST(UserFaceDialog, TheWaysItEndsWithoutAFace) {
    const struct {
        const char* what;
        std::function<void(HWND, Picked&)> act;
        INT_PTR result;
    } cases[] = {
        {"right button released inside", [](HWND h, Picked&) { Post(h, WM_RBUTTONUP, POINT{100, 100}); }, IDCANCEL},
        {"right button released outside", [](HWND h, Picked&) { Post(h, WM_RBUTTONUP, POINT{-300, 700}); },
         IDCANCEL},
        {"left click outside", [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, POINT{-40, -40}, MK_LBUTTON); },
         IDCANCEL},
        {"Escape", [](HWND h, Picked&) { PostKeyDown(h, VK_ESCAPE); }, IDCANCEL},
        {"Enter before any hover", [](HWND h, Picked&) { PostKeyDown(h, VK_RETURN); }, IDOK},
    };
    for (const auto& c : cases) {
        const Picked picked = RunPicker({c.act});
        EXPECT_EQ(c.result, picked.result) << c.what;
        EXPECT_EQ("", picked.file) << c.what;
    }
}

TEST(UserFaceDialog, AClickInsideBeforeAnyHoverDoesNothing) {
    bool openAfterClick = false;
    const Picked picked = RunPicker({
        // The title bar and the strip below the grid: no cell.
        [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, POINT{200, 10}, MK_LBUTTON); },
        [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, POINT{200, 295}, MK_LBUTTON); },
        [&openAfterClick](HWND h, Picked&) {
            openAfterClick = ::IsWindow(h) != FALSE;
            PostKeyDown(h, VK_ESCAPE);
        },
    });
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(IDCANCEL, picked.result);
}

TEST(UserFaceDialog, TheFirstClickAfterAHoverPicksEvenOutsideThePicker) {
    const Picked picked = RunPicker({
        [](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, FaceCellCentre(0, 1)); },
        [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, POINT{-200, -100}, MK_LBUTTON); },
    });
    EXPECT_EQ(IDOK, picked.result);
    EXPECT_EQ(FacePath(2), picked.file);
}

TEST(UserFaceDialog, CellLinesBelongToNoCell) {
    const CPoint corner = KNUserFaceDialog::CellOrigin(1, 1);
    const Picked picked = RunPicker({
        [corner](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, POINT{corner.x, corner.y + 10}); },
        [corner](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, POINT{corner.x + 10, corner.y}); },
        [](HWND h, Picked& p) {
            p.probe = Probe(h);
            PostKeyDown(h, VK_ESCAPE);
        },
    });
    EXPECT_EQ(-1, picked.probe["state"]["selectedFace"].asInt());
}

TEST(UserFaceDialog, AMissingFaceLeavesAnEmptyCellThatCannotBePicked) {
    MissingFace away(35);
    ASSERT_TRUE(away.Moved());
    bool openAfterClick = false;
    const Picked picked = RunPicker({
        [](HWND h, Picked&) { Post(h, WM_MOUSEMOVE, FaceCellCentre(2, 4)); },
        [](HWND h, Picked& p) {
            p.probe = Probe(h);
            Post(h, WM_LBUTTONDOWN, FaceCellCentre(2, 4), MK_LBUTTON);
        },
        [&openAfterClick](HWND h, Picked&) {
            openAfterClick = ::IsWindow(h) != FALSE;
            // Its neighbour is there.
            Post(h, WM_MOUSEMOVE, FaceCellCentre(2, 5));
        },
        [](HWND h, Picked&) { Post(h, WM_LBUTTONDOWN, FaceCellCentre(2, 5), MK_LBUTTON); },
    });
    EXPECT_EQ(104, picked.probe["state"]["markedCells"].asInt());
    EXPECT_EQ(-1, picked.probe["state"]["selectedFace"].asInt());
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(IDOK, picked.result);
    EXPECT_EQ(FacePath(36), picked.file);
}
