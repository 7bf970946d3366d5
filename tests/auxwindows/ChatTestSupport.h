// A stand-in for what the main window gives its chat windows: the shared send
// key and the chat-window map that forgets a destroyed window.
#pragma once

#include "Kestrin.UI.Dialogs/ContactsAndHistory/IKNChatHost.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatWindowMap.h"

#include <vector>

class ChatHost : public Kestrin::UI::Dialogs::IKNChatHost {
public:
    int GetChatSendKey() const override { return sendKey; }
    void SetChatSendKey(int mode) override { sendKey = mode; }
    void OnChatWindowDestroyed(Kestrin::UI::Dialogs::KNChatDialog* window) override {
        destroyed.push_back(window);
        windows.Forget(window);
    }

    int sendKey = 1;
    std::vector<Kestrin::UI::Dialogs::KNChatDialog*> destroyed;
    Kestrin::UI::Dialogs::KNChatWindowMap windows;
};

// Destroys every profile window of this thread (they free themselves).
void CloseProfileWindows();
