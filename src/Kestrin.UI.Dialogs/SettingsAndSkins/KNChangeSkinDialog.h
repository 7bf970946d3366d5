// The skin chooser: built-in skins and online skins as picture tiles, six
// to a page, and a last tile that fetches the online skins' previews again.
// A click on a tile applies its skin; an online one is downloaded and
// unpacked first, on a thread of its own: meanwhile the chooser shows that it
// is busy, its pages and close button still work, and closing it calls the
// download off.
#pragma once

#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/MainWindow/IWebBaseProvider.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/SkinFetchJob.h"
#include "skin/SkinInfoPath.h"
#include "skin/skinPath.h"

#include <afx/CString.h>

#include <memory>
#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Dialogs {

using PreviewList = std::vector<std::unique_ptr<SkinInfoPath::SkinPath>>;

class KNChangeSkinDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = IDD_CHANGESKIN };
    enum Buttons { ExitButton = 1, PreviousButton = 2, NextButton = 3 };
    static const int kTilesPerPage = 6;

    explicit KNChangeSkinDialog(CWnd* parent);
    ~KNChangeSkinDialog() override;

    BOOL OnInitDialog() override;
    void OnButtonClick(int index) override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;
    // ExitButton, PreviousButton or NextButton.
    const Kestrin::UI::Controls::KNButton& GetButton(Buttons id) const { return m_buttons[id - ExitButton]; }

    // Applied only when the file is there.
    void ApplySkinFile(CString path);
    // The buttons' pictures as the skin names them.
    void NameButtonPictures(SkinInfo* skin);
    void LoadSkinTiles(SkinInfo* skin);
    // Fetches the preview pack; its new tiles come in when it is unpacked.
    void RefreshPreviews();
    // True when the point was on a tile (or the page's empty places took it
    // nowhere else).
    bool HitTestTile(CPoint point);
    // Starts the preview pack's download; false when none could start.
    bool DownloadPreviewPack();
    // Starts fetching the skin pack of the address (a saved one is unpacked
    // again); its skin file is applied when the pack is in place. False when
    // the address names no pack or nothing could start.
    bool GetSkin(const CString& url);
    bool EnsureUnpacked(const CString& path);
    static void LoadPreviewList(PreviewList& list, const CString& iniPath);
    // The section number N of the entry with exactly this address, which
    // names its skin file "skinN.ini"; -1 when no entry has it.
    static int FindSkinIndexByUrl(const PreviewList& list, const CString& url);

    // A download or unpacking is under way.
    bool IsBusy() const { return m_fetch != nullptr; }
    // Calls off what is under way; its result will not arrive.
    void CancelFetch();
    // Limits of one fetch: each network step, the whole of it, and the bytes
    // downloaded. Skin packs are pictures of a few MiB; 32 MiB leaves room
    // while keeping a hostile site from filling the disk (what a pack may
    // unpack to is bounded by the installer on its own).
    DWORD m_fetchStepMs = 30000;
    DWORD m_fetchTotalMs = 120000;
    unsigned long long m_fetchMaxBytes = 32ULL * 1024 * 1024;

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
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();
    void DrawAll(CDC* dc);
    void DrawPageLabel(CDC* dc);
    void DrawBusy(CDC* dc);
    void InsertBeforeLast(std::unique_ptr<skinPath> tile);
    void StartFetch(const SkinFetchJob::Request& request, const CString& busyText, SkinFetchJob::Done done);
    void FetchEnded();
    void OnPreviewsFetched(const SkinFetchJob::Outcome& outcome);
    void OnSkinFetched(const CString& url, const CString& folder, const SkinFetchJob::Outcome& outcome);
    CString DefaultFolder() const;
    CString WebBase() const;

    GdiplusImagePtr m_background;
    std::vector<std::unique_ptr<skinPath>> m_tiles;
    Kestrin::UI::Controls::KNButton m_buttons[3];
    Kestrin::UI::Controls::KNButtonCollection m_buttonCollection;
    std::unique_ptr<PreviewList> m_previews;
    int m_page = 0;
    std::shared_ptr<SkinFetchJob> m_fetch;  // the one under way
    // Jobs called off finish their step here.
    OwnedThreads m_fetchThreads;
    CString m_busyText;
};

// The Image and the Url values of the list, in its order.
std::vector<CString> CollectPreviewImages(const PreviewList& list);
std::vector<CString> CollectPreviewUrls(const PreviewList& list);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
