// The light band with a grey line at its bottom edge across the top 25
// pixels of the contact, call-history and call-group pages.
#pragma once

#include <afx/CDC.h>
#include <afx/CRect.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

void DrawHeaderStrip(CDC* dc, const CRect& client);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
