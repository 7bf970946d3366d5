// The windows that follow skin changes, in the order they registered. A
// window leaves the list when it is destroyed.
#pragma once

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {
class KNDialog;
}
}  // namespace UI
}  // namespace Kestrin

class DialogRegistry {
public:
    static DialogRegistry* Instance();

    void Add(Kestrin::UI::Dialogs::KNDialog* dialog);
    // Called by the dialog base's destructor; the others keep their order.
    void Remove(Kestrin::UI::Dialogs::KNDialog* dialog);
    // Each registered window's OnSkinChanged, once, first registered first.
    void NotifySkinChanged();

    std::vector<Kestrin::UI::Dialogs::KNDialog*> Dialogs;

private:
    DialogRegistry() = default;
};
