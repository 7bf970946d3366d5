// A skinned window holding one of every control, wired as the program's
// windows wire theirs; it records what its click interfaces hear.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNPanelBarEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNCheckBoxCollection.h"
#include "Kestrin.UI.Controls/KNIconButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelBar.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

#include <memory>
#include <string>
#include <vector>

// A square item of the panel bar, coloured by state.
class SamplePanelItem : public Dravo::UI::DRControl {
public:
    void Draw(CDC* dc) override;
};

// A page of the tab bar: a child dialog filled with its own colour.
class SamplePage : public CDialog {
public:
    explicit SamplePage(COLORREF colour) : CDialog(), m_colour(colour) {}
    COLORREF m_colour;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};

class SampleSkinWindow : public Kestrin::UI::Dialogs::KNDialog,
                         public Kestrin::UI::IKNButtonCollectionEvent,
                         public Kestrin::UI::IKNTextLinkCollectionEvent,
                         public Kestrin::UI::Controls::IKNPanelBarEvent {
public:
    SampleSkinWindow();
    ~SampleSkinWindow() override;

    // Creates the window (hidden) and its controls.
    bool Make();

    void OnButtonClick(int index) override { clicks.push_back("button " + std::to_string(index)); }
    void OnTextLinkClick(int index) override { clicks.push_back("link " + std::to_string(index)); }
    void OnPanelBarClick(const int& index) override { clicks.push_back("panel " + std::to_string(index)); }
    void OnSkinChanged() override;
    BOOL OnInitDialog() override;

    std::vector<std::string> clicks;
    int paints = 0;
    int frameChanges = 0;  // SWP_FRAMECHANGED positions: each region set makes one
    int skinChanges = 0;

    Kestrin::UI::Controls::KNButton buttons[6];
    Kestrin::UI::Controls::KNButtonCollection buttonCollection;
    Kestrin::UI::Controls::KNCheckBox boxes[2];
    Kestrin::UI::Controls::KNCheckBoxCollection boxCollection;
    Kestrin::UI::Controls::KNTextPanel panel;
    Kestrin::UI::Controls::KNPanelCollection panelCollection;
    Kestrin::UI::Controls::KNTextLink links[2];
    Kestrin::UI::Controls::KNTextLinkCollection linkCollection;
    Kestrin::UI::Controls::KNIconButton iconButton;
    Kestrin::UI::Controls::KNIconButtonCollection iconCollection;
    std::unique_ptr<Kestrin::UI::Controls::KNTabCtrl> tabs;
    SamplePage pages[3]{SamplePage(RGB(255, 244, 230)), SamplePage(RGB(232, 246, 236)),
                        SamplePage(RGB(236, 238, 252))};
    SamplePanelItem panelItems[3];
    Kestrin::UI::Controls::KNPanelBar panelBar;
    GdiplusImagePtr background;
    GdiplusImagePtr mainBackground;  // its tab strip sits behind the tabs

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    DECLARE_MESSAGE_MAP()
};

// Where the sample window puts things (client pixels).
namespace sample {
constexpr int kWidth = 420;
constexpr int kHeight = 440;
constexpr POINT kOk{20 + 34, 40 + 12};
constexpr POINT kCancel{100 + 34, 40 + 12};
constexpr POINT kTwinA{180 + 34, 40 + 12};
constexpr POINT kTwinB{260 + 34, 40 + 12};
constexpr POINT kClose{394 + 12, 0 + 9};
constexpr POINT kBoxA{20 + 5, 80 + 5};
constexpr POINT kBoxB{20 + 5, 100 + 5};
constexpr POINT kLinkA{200 + 10, 80 + 6};
constexpr POINT kLinkB{200 + 10, 100 + 6};
constexpr POINT kIcon{340 + 10, 36 + 12};
constexpr POINT kEmpty{150, 300};
constexpr POINT kTab[3] = {{20 + 26, 170 + 19}, {75 + 26, 170 + 19}, {130 + 26, 170 + 19}};
constexpr POINT kPanelItem[3] = {{375, 85}, {375, 116}, {375, 147}};
}  // namespace sample
