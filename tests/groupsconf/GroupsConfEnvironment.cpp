// The tests run as the program does: an application object of their own and
// the set-up every window suite shares.
#include "../support/WindowSuiteEnvironment.h"

#include <afx/afxwin.h>

namespace {

class GroupsConfApp : public CWinApp {
public:
    GroupsConfApp() : CWinApp("groupsconf_tests") {}
};
GroupsConfApp g_app;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowSuiteEnvironment);

}  // namespace
