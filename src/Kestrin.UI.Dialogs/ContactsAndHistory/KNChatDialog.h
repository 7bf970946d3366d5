// A one-to-one chat window for one contact: the contact's name as a link in
// the title strip, a history box, an input box with its toolbar, both
// pictures, "关闭" and "发送", and the send-mode menu. Sending copies the
// input into the history under a header line with the contact's name and the
// time; nothing leaves the machine. The main window opens one per number
// (KNChatWindowMap); hiding keeps it, destroying it (Alt+F4) frees it.
#pragma once

#include "Dravo.Drawing/DRIcon.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNIconButton.h"
#include "Kestrin.UI.Controls/KNIconButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextLink.h"
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/RichEditEx.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IKNChatHost.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNFrameBitmaps.h"
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNChatDialog : public KNDialog, public IKNButtonCollectionEvent, public IKNTextLinkCollectionEvent {
public:
    enum { IDD = IDD_CHAT, IDC_HISTORY = IDC_CHAT_HISTORY, IDC_INPUT = IDC_CHAT_INPUT, IDR_SEND_MODE_MENU = IDR_CHAT_SENDMODE };
    enum { ID_SEND_BY_ENTER = ID_CHAT_SEND_ENTER, ID_SEND_BY_CTRL_ENTER = ID_CHAT_SEND_CTRLENTER, ID_AUTO_REPLY = ID_CHAT_AUTOREPLY };
    enum { MinWidth = 540, MinHeight = 492 };
    enum ButtonIndex {
        MinimizeButton = 0,
        MaximizeButton = 1,
        RestoreButton = 2,
        CloseButton = 3,
        CloseTextButton = 4,
        SendButton = 5,
        SendModeButton = 6,
        VideoButton = 7,
        VoiceButton = 8,
        FileButton = 9,
        FontButton = 10,
        FaceButton = 11,
        ScreenshotButton = 12,
        ChatRecordButton = 13,
        VideoSettingsButton = 14,
        VoiceSettingsButton = 15,
        FileSettingsButton = 16,
        ChatRecordSettingsButton = 17
    };

    explicit KNChatDialog(CWnd* parent);
    ~KNChatDialog() override;

    // A chat window made from its template as an unowned window with both
    // pictures, its host and the link "name(number)", not yet shown. It
    // deletes itself once its window is destroyed. Null when it could not
    // be made.
    static KNChatDialog* Make(const CString& name, const CString& number, const CString& friendImage,
                              const CString& ownImage, IKNChatHost* host);
    // Chat windows whose objects exist now.
    static int Instances();

    void SetFriendImage(const CString& path);
    void SetOwnImage(const CString& path);
    void SetHost(IKNChatHost* host) { mainWindow = host; }
    // The link text and the window's title: "name(number)".
    void SetContact(const CString& name, const CString& number);
    // The contact's name: the link text before its "(", empty without one.
    CString GetContactName() const;
    const CString& GetNumber() const { return m_number; }
    // 0 Enter sends, 1 Ctrl+Enter sends: the host's, shared by every chat
    // window.
    int GetSendMode() const;

    void SendChatMessage();
    void MaximizeWindow();
    void RestoreWindow();
    void ShowSendModeMenu();
    void ChooseInputFont();
    void ShowEmoticonPicker();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnButtonClick(int index) override;
    void OnTextLinkClick(int index) override;
    // Ctrl+Enter in Enter mode goes on to the dialog: it must not hide it.
    void OnOK() override {}
    // The cancel command (Alt+F4) destroys the window.
    void OnCancel() override;
    void PostNcDestroy() override;
    void PublishProbeState(CProbeWriter& writer) override;

    bool IsMaximized() const { return m_maximized; }
    bool IsSplitterDragging() const { return splitterDragging; }
    CRect GetHistoryRect() const;
    CRect GetInputRect() const;
    // The top of the splitter zone's lines: the history box's bottom.
    int GetSplitterY() const { return GetHistoryRect().bottom; }
    CRichEditEx& GetInputBox() { return inputBox; }
    CRichEditEx& GetHistoryBox() { return historyBox; }
    Controls::KNMenu& GetSendModeMenu() { return sendModeMenu; }
    const Controls::KNIconButton& GetIconButton(int index) const { return m_iconButtons[index - VideoButton]; }
    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }
    // Pictures in the input box.
    int InputPictureCount() const;
    // Pictures in the history box.
    int HistoryPictureCount() const { return historyBox.PictureCount(); }

    IKNChatHost* mainWindow = nullptr;

protected:
    void CreateHeader();
    void CreateButtons();
    void LayoutControls();
    void LoadSkinImages();
    // The header, then the input's text and pictures.
    void AppendHistory();
    void ShowMessage(const char* text);
    bool InSplitterZone(const CPoint& point) const;
    // The 1-pixel line across the history box's width, drawn over the
    // boxes and erased by drawing it again.
    void InvertSplitterLine(int y);
    void EndSplitterDrag();
    void DrawPicture(CDC* dc, const CRect& frame, const CPoint& square, Gdiplus::Image* picture);

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSizing(UINT side, LPRECT rect);
    afx_msg void OnDestroy();
    afx_msg void OnSendByEnter();
    afx_msg void OnSendByCtrlEnter();
    afx_msg void OnAutoReply();
    DECLARE_MESSAGE_MAP()

private:
    void SetSendMode(int mode);

    Controls::KNButton m_buttons[7];
    Controls::KNButtonCollection m_buttonCollection;
    Dravo::Drawing::DRIcon m_titleIcon;
    KNFrameBitmaps m_frame;
    Controls::KNIconButton m_iconButtons[11];
    Controls::KNIconButtonCollection m_iconButtonCollection;
    CString friendImagePath;
    CString ownImagePath;
    // Loaded when the path is set, not at every paint.
    GdiplusImagePtr m_friendImage;
    GdiplusImagePtr m_ownImage;
    CRect friendImageRect;
    CRect ownImageRect;
    bool splitterDragging = false;
    bool initialised = false;
    CPoint lastDragPoint;
    WINDOWPLACEMENT savedPlacement{};
    Controls::KNMenu sendModeMenu;
    Controls::KNTextLink contactLink;
    Controls::KNTextPanel signaturePanel;
    Controls::KNPanelCollection m_panelCollection;
    Controls::KNTextLinkCollection m_linkCollection;
    CRichEditEx inputBox;
    CRichEditEx historyBox;

    CString m_number;
    // Without a host the window keeps the mode itself.
    int m_ownSendMode = 1;
    bool m_maximized = false;
    bool m_deleteWhenDestroyed = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
