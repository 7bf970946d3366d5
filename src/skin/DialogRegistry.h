// The windows that follow skin changes, in the order they registered. A
// window leaves the list when it is destroyed.
#pragma once

#include "skin/ISkinChangeListener.h"

#include <vector>

class DialogRegistry {
public:
    static DialogRegistry* Instance();

    void Add(Kestrin::UI::ISkinChangeListener* dialog);
    // Called by the dialog base's destructor; the others keep their order.
    void Remove(Kestrin::UI::ISkinChangeListener* dialog);
    // Each registered window's OnSkinChanged, once, first registered first.
    void NotifySkinChanged();

    std::vector<Kestrin::UI::ISkinChangeListener*> Dialogs;

private:
    DialogRegistry() = default;
};
