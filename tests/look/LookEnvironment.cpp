// GDI+ for every test of the look, started once as the application does.
#include "Dravo.Drawing/GdiplusSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { session_ = std::make_unique<Dravo::Drawing::GdiplusSession>(); }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace
