#include "Kestrin.UI.Dialogs/CallGroupsAndConference/ConferencePlace.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The group page's right edge in the main window: the pages stand at x 5 and
// are 280 wide, the window's frame and client share their origin.
constexpr int kBesidePage = 285;

}  // namespace

CRect ConferencePlace(const CRect& mainFrame, CSize size, const CRect& work) {
    const int right = mainFrame.left + kBesidePage;
    const int left = mainFrame.left - size.cx;
    const int x = right + size.cx <= work.right || left < work.left ? right : left;
    return CRect(CPoint(x, mainFrame.top), size);
}

bool IsConferenceDocked(const CRect& conference, const CRect& mainFrame) {
    return conference.top == mainFrame.top &&
           (conference.left == mainFrame.left + kBesidePage || conference.right == mainFrame.left);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
