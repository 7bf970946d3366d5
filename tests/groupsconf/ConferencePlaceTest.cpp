// Where the conference window stands beside the main window: on the side of
// the group page while the work area has room there, else on the main
// window's left; and whether a window stands docked.
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/ConferencePlace.h"

#include <gtest/gtest.h>

namespace {

using Kestrin::UI::Dialogs::ConferencePlace;
using Kestrin::UI::Dialogs::IsConferenceDocked;

const CSize kConference(320, 500);
const CRect kWork(0, 0, 1280, 920);

struct PlaceCase {
    const char* name;
    CRect main;
    CRect expected;
    CRect work = kWork;
};

TEST(ConferencePlace, OpensOnTheSideWithRoom) {
    const PlaceCase cases[] = {
        // Beside the group page: just right of the compact window, over the
        // wide window's right panel.
        {"compact in the middle", CRect(400, 100, 685, 676), CRect(685, 100, 1005, 600)},
        {"wide in the middle", CRect(100, 100, 858, 676), CRect(385, 100, 705, 600)},
        {"compact at the left edge", CRect(0, 50, 285, 626), CRect(285, 50, 605, 550)},
        // No room on the right: on the left, touching the main window.
        {"compact at the right edge", CRect(995, 50, 1280, 626), CRect(675, 50, 995, 550)},
        {"compact one pixel short of room", CRect(676, 0, 961, 576), CRect(356, 0, 676, 500)},
        {"compact just with room", CRect(675, 0, 960, 576), CRect(960, 0, 1280, 500)},
        // Room on neither side: the page's side, for the work area to keep.
        {"wide on a narrow screen", CRect(0, 0, 758, 576), CRect(285, 0, 605, 500), CRect(0, 0, 600, 920)},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect place = ConferencePlace(c.main, kConference, c.work);
        EXPECT_EQ(c.expected.left, place.left);
        EXPECT_EQ(c.expected.top, place.top);
        EXPECT_EQ(c.expected.right, place.right);
        EXPECT_EQ(c.expected.bottom, place.bottom);
        EXPECT_TRUE(IsConferenceDocked(place, c.main));
    }
}

TEST(ConferencePlace, OnlyAWindowAtOneOfItsPlacesIsDocked) {
    const CRect main(400, 100, 685, 676);
    const struct {
        const char* name;
        CRect window;
        bool docked;
    } cases[] = {
        {"right of the page", CRect(685, 100, 1005, 600), true},
        {"left of the main window", CRect(80, 100, 400, 600), true},
        {"right, lower", CRect(685, 101, 1005, 601), false},
        {"right, further", CRect(686, 100, 1006, 600), false},
        {"left, a pixel apart", CRect(79, 100, 399, 600), false},
        {"over the main window", CRect(400, 100, 720, 600), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.docked, IsConferenceDocked(c.window, main));
    }
}

}  // namespace
