#include "skin/DialogRegistry.h"

#include "skin/SkinManager.h"

#include <algorithm>

DialogRegistry* DialogRegistry::Instance() {
    // Made by the first window that registers, on the user-interface thread
    // during start-up, and never freed.
    static DialogRegistry* registry = new DialogRegistry;
    return registry;
}

void DialogRegistry::Add(Kestrin::UI::ISkinChangeListener* dialog) { Dialogs.push_back(dialog); }

void DialogRegistry::Remove(Kestrin::UI::ISkinChangeListener* dialog) {
    Dialogs.erase(std::remove(Dialogs.begin(), Dialogs.end(), dialog), Dialogs.end());
}

void DialogRegistry::NotifySkinChanged() {
    // Every window reloads from the files as they are now.
    Kestrin::UI::SkinManager::Instance()->Pictures.Forget();
    // A window may destroy another one while it reloads its skin: walk a copy
    // and skip whoever has left meanwhile.
    const std::vector<Kestrin::UI::ISkinChangeListener*> snapshot = Dialogs;
    for (Kestrin::UI::ISkinChangeListener* d : snapshot) {
        if (std::find(Dialogs.begin(), Dialogs.end(), d) != Dialogs.end()) {
            d->OnSkinChanged();
        }
    }
}
