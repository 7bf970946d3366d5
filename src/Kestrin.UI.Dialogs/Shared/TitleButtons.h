// The title-strip buttons of the skinned windows: minimise and close in the
// skin's pictures, 25 x 18. The login windows take indexes 0 and 1 and place
// them in the top right corner with PlaceTitleButtons; other windows give
// their own indexes and places.
#pragma once

#include "Kestrin.UI.Controls/KNButton.h"
#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

void CreateTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, SkinInfo* skin,
                        int minimiseIndex = 0, int closeIndex = 1);
// In the corner of a client area `width` wide.
void PlaceTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, int width);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
