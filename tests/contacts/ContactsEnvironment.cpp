// The tests run as the program does: an application object of their own and
// the set-up every window suite shares.
#include "../support/WindowSuiteEnvironment.h"

#include <afx/afxwin.h>

namespace {

class ContactsApp : public CWinApp {
public:
    ContactsApp() : CWinApp("contacts_tests") {}
};
ContactsApp g_app;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowSuiteEnvironment);

}  // namespace
