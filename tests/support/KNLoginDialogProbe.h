// The tests' view inside the login page: where its buttons, check box and
// links sit, to click them. The program reaches the page through its own
// operations; only tests include this.
#pragma once

#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct KNLoginDialogProbe {
    explicit KNLoginDialogProbe(KNLoginDialog* page) : page_(*page) {}

    const Controls::KNButton& Button(int index) const { return page_.m_buttons[index]; }
    const Controls::KNCheckBox& AutoLoginBox() const { return page_.m_autoLoginBox; }
    const Controls::KNTextLink& Link(int index) const { return page_.m_links[index]; }

private:
    KNLoginDialog& page_;
};

inline KNLoginDialogProbe Inside(KNLoginDialog* page) { return KNLoginDialogProbe(page); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
