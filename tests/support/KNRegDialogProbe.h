// The tests' view inside the registration page: where its buttons and the
// terms link sit, to click them. Only tests include this.
#pragma once

#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct KNRegDialogProbe {
    explicit KNRegDialogProbe(KNRegDialog* page) : page_(*page) {}

    // By slot: minimise, close, request, greyed request, finish, back.
    const Controls::KNButton& Button(int slot) const { return page_.m_buttons[slot]; }
    const Controls::KNTextLink& TermsLink() const { return page_.m_termsLink; }

private:
    KNRegDialog& page_;
};

inline KNRegDialogProbe Inside(KNRegDialog* page) { return KNRegDialogProbe(page); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
