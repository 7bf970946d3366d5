// What a chat window needs of the main window, which implements it and hands
// itself to every chat window it opens.
#pragma once

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNChatDialog;

class IKNChatHost {
public:
    // The send key shared by every chat window: 0 Enter sends, 1 Ctrl+Enter
    // sends (the main window starts with 1).
    virtual int GetChatSendKey() const = 0;
    virtual void SetChatSendKey(int mode) = 0;
    // The window is being destroyed (its object goes right after): it must
    // leave the chat-window map, so that the number opens a new one.
    virtual void OnChatWindowDestroyed(KNChatDialog* window) = 0;

protected:
    ~IKNChatHost() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
