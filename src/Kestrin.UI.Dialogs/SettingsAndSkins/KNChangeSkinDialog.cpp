/*
 * Draws the skin chooser with GDI+ and turns clicks on its grid into skin changes. LoadSkinTiles
 * builds m_tiles from the current skin's built-in pictures and from the preview pack's ini
 * entries, putting each online tile just before the final refresh tile. HitTestTile maps a click
 * to an index in m_tiles and then applies a local skin file, fetches an online pack through
 * GetSkin, or refreshes the previews through DownloadPreviewPack. Both fetches go through
 * StartFetch, which keeps the single job in m_fetch. Each completion handler clears that job
 * through FetchEnded before acting, and hiding or destroying the window calls the job off.
 */
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "core/DownloadFile.h"
#include "core/FileHelpers.h"
#include "skin/DialogRegistry.h"
#include "skin/ReadIniString.h"
#include "skin/SkinManager.h"
#include "skin/SkinPackInstaller.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

#include <algorithm>
#include <cstdlib>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Tiles are 220 x 120, while TileOrigin spaces grid places 225 and 125 apart, which leaves a
// 5-pixel gap between tiles.
const int kTileWidth = 220;
const int kTileHeight = 120;

void DrawImage(CDC* dc, Gdiplus::Image* image, int x, int y, int w, int h) {
    // A picture that failed to load is skipped, so its place shows the background.
    if (!Dravo::Drawing::IsImageLoaded(image)) return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.DrawImage(image, x, y, w, h);
}

// The file name an address ends with (after its last '/' or '\').
CString LastPart(const CString& url) {
    const int slash = std::max(url.ReverseFind('/'), url.ReverseFind('\\'));
    return url.Mid(slash + 1);
}

// Tiles read their pictures whole, so a refresh may replace the files.
GdiplusImagePtr TileImage(const CString& path) { return Dravo::Drawing::NewGdiplusImageFromBytes(path); }

// A preview picture's name must stay beside PreviewSkin.ini.
bool IsPlainFileName(const CString& name) {
    // Separators, drive colons and ".." are all rejected, so an ini entry cannot point a tile
    // outside the preview folder; an empty name is refused too.
    return !name.IsEmpty() && name.FindOneOf("\\/:") < 0 && name.Find("..") < 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNChangeSkinDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

KNChangeSkinDialog::KNChangeSkinDialog(CWnd* parent)
    : KNDialog(IDD, parent), m_previews(std::make_unique<PreviewList>()) {
}

KNChangeSkinDialog::~KNChangeSkinDialog() {
    // A download still running stops at its next step, and the fetch
    // threads' end waits for it; its answer finds the chooser's window gone.
    if (m_fetch) m_fetch->Cancel();
}

// Fetched packs are saved and unpacked beneath this folder.
CString KNChangeSkinDialog::DefaultFolder() const { return GetAppDirectory() + "Skins\\Default\\"; }

// Empty until the main window sets m_pMainDlg; an empty base makes DownloadPreviewPack start
// nothing.
CString KNChangeSkinDialog::WebBase() const {
    return m_pMainDlg != nullptr ? m_pMainDlg->WebBaseAddress() : CString();
}

// Three columns per row: place 4 is column 1, row 1, at (15+225, 60+125) = (240, 185).
CPoint KNChangeSkinDialog::TileOrigin(int p) { return CPoint(15 + 225 * (p % 3), 60 + 125 * (p / 3)); }

// The page number is zero-based: seven tiles give (7-1)/6 = 1, so two pages; six tiles give page 0
// only; an empty list also reports page 0.
int KNChangeSkinDialog::GetLastPage() const {
    return m_tiles.empty() ? 0 : static_cast<int>(m_tiles.size() - 1) / kTilesPerPage;
}

BOOL KNChangeSkinDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(700, 350);
    ModifyStyle(0, WS_CLIPCHILDREN);
    // No taskbar button.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    // Keeps the chooser above other windows without taking activation from whichever window has
    // it.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Buttons are created first because LoadSkinImages skins the collection they join and
    // LayoutControls reads each button's width and height.
    CreateButtons();
    LoadSkinImages();
    LayoutControls();
    return TRUE;
}

void KNChangeSkinDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // Button ids are the Buttons values 1 to 3, while the array index is the id minus ExitButton,
    // as GetButton expects.
    m_buttons[0].Create(ExitButton, "", CRect(0, 0, 25, 18), "", "", "");
    m_buttons[1].Create(PreviousButton, "上一页", CRect(0, 0, 69, 24), "", "", "");
    m_buttons[2].Create(NextButton, "下一页", CRect(0, 0, 69, 24), "", "", "");
    NameButtonPictures(skin);
    // The collection holds pointers into m_buttons, which lives as long as the dialog does.
    for (auto& b : m_buttons) m_buttonCollection.Add(&b);
    HostControls(m_buttonCollection, this);
}

void KNChangeSkinDialog::NameButtonPictures(SkinInfo* skin) {
    m_buttons[0].SetImages(skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
                           skin->WndTopBtnExitDownImage);
    // The previous and next buttons share the normal button pictures; only the close button has
    // pictures of its own.
    for (int i : {1, 2}) {
        m_buttons[i].SetImages(skin->WndBtnNormalDefaultImage, skin->WndBtnNormalOverImage,
                               skin->WndBtnNormalDownImage);
    }
}

void KNChangeSkinDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->ChangeSkinWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    LoadSkinTiles(skin);
}

void KNChangeSkinDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    auto place = [](Kestrin::UI::Controls::KNButton& b, int x, int y) {
        b.SetRect(CRect(x, y, x + b.m_width, y + b.m_height));
    };
    // Close sits in the top-right corner, 24 pixels in from the edge. The two 69-wide page buttons
    // straddle the centre 30 pixels above the bottom: with W = 700 they start at x = 280 and x =
    // 353.
    place(m_buttons[0], client.right - 24, client.top);
    place(m_buttons[1], W / 2 - 70, client.bottom - 30);
    place(m_buttons[2], W / 2 + 3, client.bottom - 30);
}

void KNChangeSkinDialog::InsertBeforeLast(std::unique_ptr<skinPath> tile) {
    // The built-in list's last picture stays the last tile: the refresh tile.
    if (m_tiles.empty()) {
        m_tiles.push_back(std::move(tile));
    } else {
        // Inserting at end() - 1 puts each new tile right before the refresh tile, so online tiles
        // keep the order in which they arrive.
        m_tiles.insert(m_tiles.end() - 1, std::move(tile));
    }
}

// Rebuilds the list from scratch: the skin's built-in pictures come first, in order, followed by
// online tiles from the unpacked preview pack.
void KNChangeSkinDialog::LoadSkinTiles(SkinInfo* skin) {
    m_tiles.clear();
    // Without a skin the chooser has no tiles at all, not even the refresh tile.
    if (skin == nullptr) return;
    for (int i = 0; i < skin->MainWnSkinSrc.GetSize(); ++i) {
        auto tile = std::make_unique<skinPath>();
        tile->image = Dravo::Drawing::NewGdiplusImage(skin->MainWnSkinSrc[i]);
        m_tiles.push_back(std::move(tile));
    }
    const CString folder = DefaultFolder() + "PrivewSkin";
    // Online tiles are added only when EnsureUnpacked reports the preview folder ready; otherwise
    // only the built-in tiles appear.
    if (EnsureUnpacked(folder)) {
        LoadPreviewList(*m_previews, folder + "\\" + "PreviewSkin.ini");
        for (const auto& entry : *m_previews) {
            // An entry whose picture name could reach outside the folder gets no tile.
            if (!IsPlainFileName(entry->Image)) continue;
            auto tile = std::make_unique<skinPath>();
            tile->previewPath = folder + "\\" + entry->Image;
            tile->image = TileImage(tile->previewPath);
            tile->url = entry->Url;
            InsertBeforeLast(std::move(tile));
        }
    }
}

void KNChangeSkinDialog::LoadPreviewList(PreviewList& list, const CString& iniPath) {
    list.clear();
    // A new pack's list may carry the same file time as the one before: any
    // copy the profile reader kept of the file is dropped first.
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, iniPath);
    // Sections skin0 to skin49 are read. Gaps are allowed, an entry that lacks either key is
    // skipped, and each kept entry records its own section number in index.
    for (int n = 0; n < 50; ++n) {
        CString section;
        section.Format("skin%d", n);
        CString image, url;
        ReadIniString(iniPath, section, "Image", image);
        ReadIniString(iniPath, section, "Url", url);
        if (image.IsEmpty() || url.IsEmpty()) continue;
        auto entry = std::make_unique<SkinInfoPath::SkinPath>();
        entry->index = n;
        entry->Image = image;
        entry->Url = url;
        list.push_back(std::move(entry));
    }
}

int KNChangeSkinDialog::FindSkinIndexByUrl(const PreviewList& list, const CString& url) {
    // The section's own number: a list with gaps ([skin3], [skin7]) must not
    // shift a skin onto its neighbour's file.
    for (const auto& entry : list) {
        if (entry->Url == url) return entry->index;
    }
    return -1;
}

// The two lists run in parallel: element j of each comes from the same entry, which
// OnPreviewsFetched relies on to pair a picture with its address.
std::vector<CString> CollectPreviewImages(const PreviewList& list) {
    std::vector<CString> out;
    for (const auto& e : list) out.push_back(e->Image);
    return out;
}

std::vector<CString> CollectPreviewUrls(const PreviewList& list) {
    std::vector<CString> out;
    for (const auto& e : list) out.push_back(e->Url);
    return out;
}

bool KNChangeSkinDialog::EnsureUnpacked(const CString& path) { return SkinFetchJob::EnsureUnpacked(path, DefaultFolder()); }

void KNChangeSkinDialog::StartFetch(const SkinFetchJob::Request& request, const CString& busyText,
                                    SkinFetchJob::Done done) {
    // The job is tied to this window through CWndLife, and its thread is kept in m_fetchThreads.
    m_fetch = SkinFetchJob::Start(request, CWndLife(this), std::move(done), m_fetchThreads);
    // A job that could not start leaves m_fetch empty, so IsBusy stays false and the busy text is
    // left unchanged.
    if (!m_fetch) return;
    m_busyText = busyText;
    // Repaints so that DrawBusy's veil appears.
    Invalidate(FALSE);
}

void KNChangeSkinDialog::FetchEnded() {
    // Clearing first ends the busy state whatever the outcome, so a handler can start another
    // fetch and the veil disappears on the next paint.
    m_fetch.reset();
    // The handle check lets this run even when the window no longer exists.
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void KNChangeSkinDialog::CancelFetch() {
    if (!m_fetch) return;
    // The job is told to stop and dropped at once, so its handler's result is never acted on here.
    m_fetch->Cancel();
    FetchEnded();
}

bool KNChangeSkinDialog::DownloadPreviewPack() {
    if (IsBusy()) return false;
    const CString base = WebBase();
    if (base.IsEmpty()) return false;
    SkinFetchJob::Request request;
    // The rand()/100 query number changes between requests, making a cache less likely to answer
    // with an old pack.
    request.url.Format("%spcclient/DownLoadPic/PrivewSkin.zip?%d", static_cast<const char*>(base), std::rand() / 100);
    request.base = DefaultFolder();
    request.zipPath = request.base + "PrivewSkin.zip";
    request.name = "PrivewSkin";
    request.stepTimeoutMs = m_fetchStepMs;
    request.totalMs = m_fetchTotalMs;
    request.maxBytes = m_fetchMaxBytes;
    StartFetch(request, "正在获取在线皮肤，请稍候…",
               [this](const SkinFetchJob::Outcome& outcome) { OnPreviewsFetched(outcome); });
    // True only when a job actually started, judged by m_fetch after StartFetch.
    return IsBusy();
}

void KNChangeSkinDialog::OnPreviewsFetched(const SkinFetchJob::Outcome& outcome) {
    FetchEnded();
    // A failed or cancelled fetch leaves the tiles exactly as they were.
    if (!outcome.installed) return;
    const CString folder = DefaultFolder() + "PrivewSkin\\";
    // Pictures of tiles kept from before may have changed with the pack.
    for (auto& t : m_tiles) {
        if (!t->previewPath.IsEmpty()) t->image = TileImage(t->previewPath);
    }
    LoadPreviewList(*m_previews, folder + "PreviewSkin.ini");
    const std::vector<CString> images = CollectPreviewImages(*m_previews);
    const std::vector<CString> urls = CollectPreviewUrls(*m_previews);
    // Only new pictures get tiles: an entry whose path already has a tile is skipped, so
    // refreshing twice adds no duplicates, and tiles whose entries left the list stay in place.
    for (size_t j = 0; j < images.size(); ++j) {
        if (!IsPlainFileName(images[j])) continue;
        const CString path = folder + images[j];
        bool known = false;
        for (const auto& t : m_tiles) {
            if (t->previewPath == path) known = true;
        }
        if (known) continue;
        auto tile = std::make_unique<skinPath>();
        tile->previewPath = path;
        tile->image = TileImage(path);
        tile->url = urls[j];
        InsertBeforeLast(std::move(tile));
    }
    Invalidate(TRUE);
}

bool KNChangeSkinDialog::GetSkin(const CString& url) {
    // Nothing starts while busy or for an address without a '/'.
    if (IsBusy() || url.Find('/') < 0) return false;
    // Only a plain "name.zip" names a pack: nothing else is fetched or
    // unpacked, and its folder lies right under the default skin's.
    CString name;
    if (!SkinPackInstaller::IsPlainPackFile(LastPart(url), &name)) return false;
    SkinFetchJob::Request request;
    request.url.Format("%s?%d", static_cast<const char*>(url), std::rand() / 100);
    request.base = DefaultFolder();
    request.zipPath = request.base + name + ".zip";
    request.name = name;
    // A pack saved by an earlier download may be used again here; the preview pack never sets this
    // flag.
    request.reuseSavedPack = true;
    request.stepTimeoutMs = m_fetchStepMs;
    request.totalMs = m_fetchTotalMs;
    request.maxBytes = m_fetchMaxBytes;
    const CString folder = request.base + name;
    // The address and folder are captured by value, so the handler uses this request's values even
    // after the tile list changes.
    StartFetch(request, "正在下载皮肤，请稍候…", [this, url, folder](const SkinFetchJob::Outcome& outcome) {
        OnSkinFetched(url, folder, outcome);
    });
    return IsBusy();
}

void KNChangeSkinDialog::OnSkinFetched(const CString& url, const CString& folder, const SkinFetchJob::Outcome& outcome) {
    FetchEnded();
    if (!outcome.installed) return;
    // A tile kept from an earlier list whose address the current list no
    // longer carries has no skin file to name.
    const int n = FindSkinIndexByUrl(*m_previews, url);
    if (n < 0) return;
    CString file;
    // Example: the entry from section [skin7] applies skin7.ini inside the pack's folder.
    file.Format("skin%d.ini", n);
    ApplySkinFile(folder + "\\" + file);
}

void KNChangeSkinDialog::RefreshPreviews() { DownloadPreviewPack(); }

void KNChangeSkinDialog::ApplySkinFile(CString path) {
    // A pack that did not bring its skin file applies nothing.
    if (!FileExists(path)) return;
    // The theme is applied first, so the windows the registry notifies read the new skin.
    SkinManager::Instance()->ApplyTheme(path);
    DialogRegistry::Instance()->NotifySkinChanged();
}

bool KNChangeSkinDialog::HitTestTile(CPoint point) {
    if (m_tiles.empty()) return false;
    int p = -1;
    // Only the six grid places are tested, so a click in the gap between tiles hits no place.
    for (int i = 0; i < kTilesPerPage; ++i) {
        const CPoint o = TileOrigin(i);
        if (CRect(o.x, o.y, o.x + kTileWidth, o.y + kTileHeight).PtInRect(point)) {
            p = i;
            break;
        }
    }
    if (p < 0) return false;
    // Example: page 1, place 2 gives tile 1*6+2 = 8.
    const int n = m_page * kTilesPerPage + p;
    const int count = static_cast<int>(m_tiles.size());
    // One download at a time: the tiles wait while one is under way.
    if (IsBusy()) return n < count;
    // The list's last tile is the refresh tile, on whichever page it falls.
    if (n == count - 1) {
        RefreshPreviews();
        Invalidate(TRUE);
        return true;
    }
    // A place past the end of the list on the last page holds no tile.
    if (n >= count) return false;
    const skinPath& tile = *m_tiles[n];
    // Online tiles carry an address; built-in ones have none.
    if (!tile.url.IsEmpty()) {
        GetSkin(tile.url);
        return true;
    }
    CString file;
    // Built-in tiles 0 to k-2 keep their indices because online tiles go in just before the last
    // one, so n still names skin n.ini in the current skin's base directory.
    file.Format("skin%d.ini", n);
    ApplySkinFile(SkinManager::Instance()->GetSkinInfo()->BaseSkinDirectory + file);
    return true;
}

void KNChangeSkinDialog::OnButtonClick(int index) {
    switch (index) {
    case ExitButton:
        ShowWindow(SW_HIDE);
        break;
    case PreviousButton:
        // Clamped at the first page.
        m_page = std::max(0, m_page - 1);
        Invalidate(FALSE);
        break;
    case NextButton:
        // Clamped at GetLastPage, so pressing next on the last page only repaints.
        m_page = std::min(GetLastPage(), m_page + 1);
        Invalidate(FALSE);
        break;
    default:
        break;
    }
}

void KNChangeSkinDialog::OnSkinChanged() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->ChangeSkinWndBackground, m_background);
    // Its own buttons take the new skin's look too, as every other window's.
    NameButtonPictures(skin);
    m_buttonCollection.ApplySkin(skin);
    // The handle check lets a skin change reach a chooser whose window does not exist yet.
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void KNChangeSkinDialog::DrawPageLabel(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CString label;
    // Shown one-based: page 0 with a last page of 1 reads "1/2".
    label.Format("%d/%d", m_page + 1, GetLastPage() + 1);
    DrawTextAt(dc, label, client.Width() / 2 + 80, client.bottom - 25, 0);
}

void KNChangeSkinDialog::DrawAll(CDC* dc) {
    // The background is stretched to 699 x 349, one pixel short of the 700 x 350 size set in
    // OnInitDialog.
    DrawImage(dc, m_background.get(), 0, 0, 699, 349);
    m_buttonCollection.DrawAll(dc);
    const int first = m_page * kTilesPerPage;
    // Fewer than six tiles show on the last page; a count of zero or less draws none.
    const int shown = std::min(kTilesPerPage, static_cast<int>(m_tiles.size()) - first);
    for (int i = 0; i < shown; ++i) {
        const CPoint o = TileOrigin(i);
        DrawImage(dc, m_tiles[first + i]->image.get(), o.x, o.y, kTileWidth, kTileHeight);
    }
    DrawPageLabel(dc);
    // The busy veil is drawn last, over the tiles and the page label.
    if (IsBusy()) DrawBusy(dc);
}

void KNChangeSkinDialog::DrawBusy(CDC* dc) {
    // The tiles fade behind a line that says what is under way.
    const CRect grid(10, 55, 700 - 10, 60 + 125 + kTileHeight + 5);
    {
        Gdiplus::Graphics g(dc->GetSafeHdc());
        Gdiplus::SolidBrush veil(Gdiplus::Color(170, 255, 255, 255));
        g.FillRectangle(&veil, grid.left, grid.top, grid.Width(), grid.Height());
    }
    // The band is 36 pixels high and centred on the veil: the centre is (55+310)/2 = 182, so the
    // band runs from 164 to 200.
    CRect band(grid.left, grid.CenterPoint().y - 18, grid.right, grid.CenterPoint().y + 18);
    {
        Gdiplus::Graphics g(dc->GetSafeHdc());
        Gdiplus::SolidBrush fill(Gdiplus::Color(240, 255, 255, 255));
        g.FillRectangle(&fill, band.left, band.top, band.Width(), band.Height());
        Gdiplus::Pen rule(Gdiplus::Color(255, 205, 212, 224), 1.0f);
        // Right and bottom are one less because rectangle edges are exclusive, which keeps both
        // rules inside the band.
        const INT left = band.left, right = band.right - 1, top = band.top, bottom = band.bottom - 1;
        g.DrawLine(&rule, left, top, right, top);
        g.DrawLine(&rule, left, bottom, right, bottom);
    }
    // The text state and the selected font are restored when these objects go out of scope.
    afx::ScopedTextState state(dc->GetSafeHdc());
    afx::ScopedSelect font(dc->GetSafeHdc(), m_font.GetSafeHandle());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(60, 60, 60));
    dc->DrawText(m_busyText, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void KNChangeSkinDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        // The memory DC lives only inside this block, so drawing is finished before SetRoundRegion
        // runs.
        CKMemDC dc(&paint, &client);
        dc.SetBkMode(TRANSPARENT);
        DrawAll(&dc);
    }
    SetRoundRegion();
}

void KNChangeSkinDialog::OnMouseMove(UINT flags, CPoint point) {
    // KNDialog sees the move only when no button took it.
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNChangeSkinDialog::OnLButtonDown(UINT flags, CPoint point) {
    // A press goes to the buttons first, then to the tiles; KNDialog receives only a press that
    // lands on neither.
    if (m_buttonCollection.OnLButtonDown(point)) {
        return;
    }
    if (!HitTestTile(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNChangeSkinDialog::OnLButtonUp(UINT flags, CPoint point) {
    // Unlike the press, the release goes to both the buttons and KNDialog.
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void KNChangeSkinDialog::OnShowWindow(BOOL show, UINT status) {
    KNDialog::OnShowWindow(show, status);
    // Closed while busy: what was asked for is no longer wanted.
    if (!show) CancelFetch();
}

void KNChangeSkinDialog::OnDestroy() {
    // Runs before the base's OnDestroy, while the window handle still exists.
    CancelFetch();
    KNDialog::OnDestroy();
}

void KNChangeSkinDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("page", m_page);
    writer.Add("lastPage", GetLastPage());
    writer.Add("busy", IsBusy());
    // The busy text is published only while busy, so text left from an earlier fetch is not
    // reported.
    writer.Add("busyText", IsBusy() ? m_busyText : CString());
    writer.BeginArray("tiles");
    for (const auto& t : m_tiles) {
        writer.BeginObject();
        writer.Add("url", t->url);
        writer.Add("preview", t->previewPath);
        // Shows for each tile whether its picture decoded.
        writer.Add("loaded", Dravo::Drawing::IsImageLoaded(t->image.get()));
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
