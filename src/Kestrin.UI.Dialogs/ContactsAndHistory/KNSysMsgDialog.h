// The system-message window "Vonari小秘书": a top-most, caption-less window
// with a read-only rich-edit view of the service's messages, each a grey
// time line over its indented text, web addresses as links. The contact
// list fills and opens it; the system-message poll stores each message.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/RichEditEx.h"
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"
#include "data/SysMsg.h"
#include "resources/resource.h"

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IContactsRole;

class KNSysMsgDialog : public KNRoundFrameDialog {
public:
    enum { IDD = IDD_MESSAGEBOX };
    enum Control { IDC_VIEW = IDC_MESSAGEBOX_VIEW };
    enum ButtonIndex { MinimizeButton = 0, HideButton = 1, ClearButton = 2, ButtonCount = 3 };
    static constexpr int kWidth = 508;
    static constexpr int kHeight = 433;
    // The grey of a message's time line.
    static constexpr COLORREF kTimeColor = 0x969696;
    // What the view shows in all: the newest messages whose shown texts
    // weigh no more than this together. Wine's rich edit lays out about 8 KB
    // of text a second; what is stored stays stored.
    static constexpr int kMaxShownTotalBytes = 16 * 1024;

    // The main window is known from the start.
    explicit KNSysMsgDialog(IContactsRole& contacts);
    ~KNSysMsgDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Any thread: one message into the account's database; a message stored
    // already (same time and text) is not stored twice.
    void StoreMessage(CString time, CString message);
    // Once per login: the stored messages join the pending ones, each that
    // is not pending already (same time and text).
    void LoadMessages();
    void AppendMessage(CString time, CString message);
    // Messages of one opening, in the order given, below the ones shown
    // already; the oldest go where the whole would weigh too much. The view
    // is filled again in one piece.
    void AppendMessages(const std::vector<SysMsg>& messages);
    int ShownMessageCount() const { return static_cast<int>(m_shown.size()); }
    void AddWelcomeMessage();
    // An opening from the contact list: the messages that arrived since the
    // last one, else the welcome text in an empty view.
    void ShowOnOpening(const std::vector<SysMsg>& arrived);
    void ClearView();
    void ClearStoredMessages();
    bool IsViewEmpty() const;
    // At logout: hidden, the view emptied, the pending messages freed, the
    // unread count zero, both flags cleared, so the next account starts
    // from its own messages.
    void ResetForLogout();

    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }
    const CRichEditEx& View() const { return m_view; }
    // The stored messages were read into the view.
    bool AreMessagesLoaded() const { return messagesLoaded; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();
    void DrawBackground(CDC* dc) override;

    DECLARE_MESSAGE_MAP()

private:
    GdiplusImagePtr m_background;
    Controls::KNButton m_buttons[ButtonCount];
    CRichEditEx m_view;
    // The view holds the built-in welcome text alone.
    bool welcomeShown = false;
    bool messagesLoaded = false;
    // What the contact pages reach of the main window.
    IContactsRole& m_contactsRole;
    void AddWelcome(CRichEditEx::Document& document);
    // The view made anew, in one piece: the welcome text when it stands
    // above, then the messages.
    void FillView();

    // The messages the view shows, in its order, each cut to its shown length.
    std::vector<SysMsg> m_shown;
    bool m_welcomeAbove = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
