// The tests' view inside the contact page: its tree, search box and buttons
// and the filter a case stages, by name. The program reaches the page through
// its own operations; only tests and benchmarks include this.
#pragma once

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct CContactProbe {
    explicit CContactProbe(CContact* page) : page_(*page) {}

    Controls::KNTreeCtrl& Tree() const { return page_.m_tree; }
    CEdit& SearchBox() const { return page_.m_searchBox; }
    Controls::KNButton& Button(int index) const { return page_.m_buttons[index]; }
    // The category labels (0 全部好友, 1 Vonari好友) and their font.
    Controls::KNTextPanel& Label(int index) const { return page_.m_labels[index]; }
    HFONT LabelFont() const { return static_cast<HFONT>(page_.m_labelFont.GetSafeHandle()); }
    // All contacts or subscribers only; a case sets it to stage a list.
    bool& FriendsOnly() const { return page_.friendsOnly; }

private:
    CContact& page_;
};

inline CContactProbe Inside(CContact* page) { return CContactProbe(page); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
