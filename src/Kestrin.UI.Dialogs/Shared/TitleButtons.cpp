/*
 * Creates the skinned minimise and close buttons from the skin's default, over and down pictures,
 * each 25 x 18 at the origin, and places them side by side at the right end of the top strip of a
 * given width.
 */
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

void CreateTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, SkinInfo* skin,
                        int minimiseIndex, int closeIndex) {
    minimise.Create(minimiseIndex, "", CRect(0, 0, 25, 18), skin->WndTopBtnMiniDefaultImage,
                    skin->WndTopBtnMiniOverImage, skin->WndTopBtnMiniDownImage);
    close.Create(closeIndex, "", CRect(0, 0, 25, 18), skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
                 skin->WndTopBtnExitDownImage);
}

void PlaceTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, int width) {
    // For width 300 the minimise button spans x 250 to 275 and close 275 to 300, both from the top
    // edge down 18.
    minimise.SetRect(CRect(CPoint(width - 50, 0), CSize(25, 18)));
    close.SetRect(CRect(CPoint(width - 25, 0), CSize(25, 18)));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
