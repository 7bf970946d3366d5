// The set-up a suite of the program's own windows needs, done once: the
// framework as the application starts it (control container, Rich Edit, the
// probe), GDI+, and the skin manager reading the default skin from the
// suite's program folder, made the current folder.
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

protected:
    // The program the windows run in, before the skin manager starts: its
    // folder made the current one (the suite's own, VONARI_PROGRAM_DIR, or
    // the build's), and whatever else of it a suite's windows read.
    virtual void EnterProgram();
    // Undoes what EnterProgram made, once the framework has ended.
    virtual void LeaveProgram() {}

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};
