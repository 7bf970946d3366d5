// The set-up a suite of the program's own windows needs, done once: the
// framework, GDI+, Rich Edit, the probe, and the skin manager reading the
// default skin from the suite's own program folder (its current folder).
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace Dravo::Drawing {
class GdiplusSession;
}

class WindowSuiteEnvironment : public ::testing::Environment {
public:
    WindowSuiteEnvironment();
    ~WindowSuiteEnvironment() override;
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};
