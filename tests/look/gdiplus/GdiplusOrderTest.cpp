// GDI+ ends only after the last image is released, whoever lets go last.
// A process of its own: the test shuts GDI+ down.
#include "Dravo.Drawing/GdiplusSession.h"

#include "../../support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

using Dravo::Drawing::GdiplusSession;

namespace {

std::string Picture() { return test_paths::BuildDir() + "dist\\Skins\\Default\\WndBtnNormal_Normal.png"; }

// True while GDI+ is up (Wine keeps answering calls after its shutdown, so
// the session's own account is what can be read here).
bool GdiplusRuns() { return GdiplusSession::IsRunning(); }

}  // namespace

TEST(GdiplusOrder, ImagesOutlivingTheSessionKeepGdiplusUpUntilTheyGo) {
    auto session = std::make_unique<GdiplusSession>();
    ASSERT_TRUE(session->Started());
    GdiplusImagePtr image = Dravo::Drawing::NewGdiplusImage(Picture().c_str());
    ASSERT_TRUE(Dravo::Drawing::IsImageLoaded(image.get()));
    EXPECT_EQ(GdiplusSession::LiveImages(), 1);

    session.reset();  // the application ends its run while a window still holds a picture
    EXPECT_TRUE(GdiplusRuns());
    EXPECT_EQ(image->GetWidth(), 69u);

    image.reset();  // the last picture goes: now GDI+ ends
    EXPECT_EQ(GdiplusSession::LiveImages(), 0);
    EXPECT_FALSE(GdiplusRuns());

    // and a new run starts cleanly
    GdiplusSession again;
    EXPECT_TRUE(again.Started());
    EXPECT_TRUE(GdiplusRuns());
}
