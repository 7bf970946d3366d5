#include "Kestrin.UI.Dialogs/Shared/DrawHeaderStrip.h"

#include "Dravo.Drawing/DrawingHelpers.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

void DrawHeaderStrip(CDC* dc, const CRect& client) {
    // Wider than the page and above it, so only the bottom line shows.
    DrawRectangle(dc, 0xCACACA, 0xF7F7F7, CRect(client.left - 5, client.top - 10, client.right + 5, client.top + 25));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
