// The title-strip buttons of the login windows: minimise (index 0) and close
// (index 1) in the skin's pictures, 25 x 18, in the top right corner.
#pragma once

#include "Kestrin.UI.Controls/KNButton.h"
#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

void CreateTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, SkinInfo* skin);
// In the corner of a client area `width` wide.
void PlaceTitleButtons(Controls::KNButton& minimise, Controls::KNButton& close, int width);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
