// The skin chooser: built-in skins and online skins as picture tiles, six
// to a page, and a last tile that fetches the online skins' previews again.
// A click on a tile applies its skin; an online one is downloaded and
// unpacked first.
#pragma once

#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/IWebBaseProvider.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"
#include "skin/SkinInfoPath.h"
#include "skin/skinPath.h"

#include <afx/CString.h>

#include <memory>
#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Dialogs {

using PreviewList = std::vector<std::unique_ptr<SkinInfoPath::SkinPath>>;

class KNChangeSkinDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 181 };
    enum Buttons { ExitButton = 1, PreviousButton = 2, NextButton = 3 };
    static const int kTilesPerPage = 6;

    explicit KNChangeSkinDialog(CWnd* parent);
    ~KNChangeSkinDialog() override;

    BOOL OnInitDialog() override;
    void OnButtonClick(int index) override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Applied only when the file is there.
    void ApplySkinFile(CString path);
    void LoadSkinTiles(SkinInfo* skin);
    void RefreshPreviews();
    // True when the point was on a tile (or the page's empty places took it
    // nowhere else).
    bool HitTestTile(CPoint point);
    // The folder of the unpacked preview pack, or "".
    CString DownloadPreviewPack();
    // The folder of the unpacked skin pack of the address, or "".
    CString GetSkin(const CString& url);
    bool EnsureUnpacked(const CString& path);
    static void LoadPreviewList(PreviewList& list, const CString& iniPath);
    static int FindSkinIndexByUrl(const PreviewList& list, const CString& url);

    int GetPage() const { return m_page; }
    int GetLastPage() const;
    const std::vector<std::unique_ptr<skinPath>>& Tiles() const { return m_tiles; }
    const PreviewList& Previews() const { return *m_previews; }
    // The top-left corner of grid place p (0 to 5).
    static CPoint TileOrigin(int p);

    // Set by the main window after construction.
    IWebBaseProvider* m_pMainDlg = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();
    void DrawAll(CDC* dc);
    void DrawPageLabel(CDC* dc);
    void InsertBeforeLast(std::unique_ptr<skinPath> tile);
    // A downloaded pack into Skins\Default\ (its own folder only).
    bool InstallPack(const CString& zipPath, const CString& name);
    CString DefaultFolder() const;
    CString WebBase() const;

    GdiplusImagePtr m_background;
    std::vector<std::unique_ptr<skinPath>> m_tiles;
    Kestrin::UI::Controls::KNButton m_buttons[3];
    Kestrin::UI::Controls::KNButtonCollection m_buttonCollection;
    std::unique_ptr<PreviewList> m_previews;
    int m_page = 0;
};

// The Image and the Url values of the list, in its order.
std::vector<CString> CollectPreviewImages(const PreviewList& list);
std::vector<CString> CollectPreviewUrls(const PreviewList& list);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
