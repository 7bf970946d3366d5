// The skin pictures the main window and its pages draw: one decoded picture
// per file, shared by every window that draws it; the old skin's freed once
// the windows that follow a switch have followed it, and a window made after
// the switch drawing the new skin's.
#include "MainWindowFixture.h"

#include "../support/TestPaths.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrin::UI::SkinManager;

struct Holder {
    const char* window;
    const SharedGdiplusImage* picture;
};

struct SharedPicture {
    const char* file;  // the skin's section
    bool followsSwitch;  // the pages keep the skin they were made with
    std::vector<Holder> holders;
};

class SkinPicturesTest : public MainWindowTest {
protected:
    void TearDown() override {
        // Back to the default look for the tests that follow.
        ApplyBuiltInTheme("skin0.ini");
        MainWindowTest::TearDown();
    }

    static void ApplyBuiltInTheme(const char* file) {
        SkinManager::Instance()->ApplyTheme((test_paths::BuildDir() + "dist\\Skins\\Default\\" + file).c_str());
        DialogRegistry::Instance()->NotifySkinChanged();
    }

    std::vector<SharedPicture> Pictures() const {
        return {
            {"ChildWndBackground", false,
             {{"dial pad", &Inside().DialPad()->Background()},
              {"credit page", &Inside().CreditPage()->Background()},
              {"sign-in panel", &Inside().CreditPage()->GetSignPanel()->Background()},
              {"contact page", &Inside().ContactPage()->m_background},
              {"call-group page", &Inside().GroupPage()->m_background},
              {"history page", &Inside().HistoryPage()->m_background}}},
            {"MainWndADBackground", true,
             {{"main window's right panel", &Inside().RightBackground()},
              {"main window's small advert frame", &Inside().SmallAdBackground()}}},
            {"MsgWndBackground", true,
             {{"contact editor", &main_->ContactEditor()->Background()},
              {"incoming-call window", &Inside().IncomingCallWindow()->Background()}}},
        };
    }

    // Every holder of a file draws the same loaded picture.
    void ExpectEachFileDecodedOnce(const char* when) {
        for (const SharedPicture& p : Pictures()) {
            const Gdiplus::Image* first = p.holders.front().picture->get();
            EXPECT_TRUE(Dravo::Drawing::IsImageLoaded(first)) << when << ": " << p.file;
            for (const Holder& h : p.holders) {
                EXPECT_EQ(first, h.picture->get()) << when << ": " << p.file << " of the " << h.window
                                                   << " is a picture of its own";
            }
        }
    }
};

// The picture the process holds for the file of the current skin.
const Gdiplus::Image* CurrentSkinPicture(const char* section) {
    Kestrin::UI::SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString path = CString(section) == "ChildWndBackground"    ? skin->ChildWndBackground
                         : CString(section) == "MainWndADBackground" ? skin->MainWndADBackground
                                                                     : skin->MsgWndBackground;
    return SkinManager::Instance()->Pictures.Get(path).get();
}

TEST_F(SkinPicturesTest, WindowsDrawingOneFileShareOnePictureAndASwitchFreesTheOldSkins) {
    MakeWindow();
    ShowAsAfterLogin();
    ExpectEachFileDecodedOnce("default skin");

    std::vector<std::weak_ptr<Gdiplus::Image>> before;
    for (const SharedPicture& p : Pictures()) before.push_back(*p.holders.front().picture);
    // Jade has its own picture for each of these files.
    ApplyBuiltInTheme("skin1.ini");
    ExpectEachFileDecodedOnce("after the switch");
    std::vector<SharedPicture> now = Pictures();
    for (size_t i = 0; i < before.size(); ++i) {
        const SharedPicture& p = now[i];
        EXPECT_EQ(p.followsSwitch, before[i].expired()) << p.file << " of the old skin";
        if (p.followsSwitch) {
            EXPECT_EQ(CurrentSkinPicture(p.file), p.holders.front().picture->get()) << p.file;
        }
    }

    // Made after the switch, every window draws the new skin's pictures, and
    // the old main window's went with it.
    main_->DestroyWindow();
    main_.reset();
    MakeWindow();
    ShowAsAfterLogin();
    ExpectEachFileDecodedOnce("a window made after the switch");
    now = Pictures();
    for (size_t i = 0; i < before.size(); ++i) {
        const SharedPicture& p = now[i];
        EXPECT_TRUE(before[i].expired()) << p.file << " of the old skin";
        EXPECT_EQ(CurrentSkinPicture(p.file), p.holders.front().picture->get()) << p.file;
    }
}

// Made part by part, the dial pad's thirty-odd pictures are a part of their
// own after the pad's: no single part decodes them with the rest of the pad.
// A paint that comes first draws them all the same.
TEST_F(SkinPicturesTest, TheDialPadsPicturesComeInAPartOfTheirOwnOrAtItsFirstPaint) {
    const struct {
        const char* what;
        bool paintFirst;
    } cases[] = {{"the next part", false}, {"a paint before the next part", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main_ = std::make_unique<Kestrin::UI::Dialogs::KNMainDialog>(nullptr);
        main_->MakeInParts();
        ASSERT_TRUE(main_->Create(Kestrin::UI::Dialogs::KNMainDialog::IDD, CWnd::GetDesktopWindow()));
        while (Inside().DialPad() == nullptr) ASSERT_TRUE(main_->MakeNextPart());
        Kestrin::UI::Dialogs::CKeyBoard* pad = Inside().DialPad();
        EXPECT_EQ(nullptr, pad->Background().get()) << "decoded with the pad";
        const int parts = main_->PartsMade();

        if (c.paintFirst) {
            pad->SendMessage(WM_PAINT);
            EXPECT_EQ(parts, main_->PartsMade());
        } else {
            ASSERT_TRUE(main_->MakeNextPart());
        }
        EXPECT_EQ(CurrentSkinPicture("ChildWndBackground"), pad->Background().get());

        // Whole and shown, the pad draws what a window made at once draws.
        main_->MakeWhole();
        ShowAsAfterLogin();
        ExpectEachFileDecodedOnce(c.what);
        main_->DestroyWindow();
        main_.reset();
        PumpPending();
    }
}

}  // namespace
