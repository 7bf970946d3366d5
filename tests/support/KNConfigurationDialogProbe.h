// The tests' view inside the settings window: where it writes the
// start-with-Windows value, which a case points elsewhere. Only tests
// include this.
#pragma once

#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct KNConfigurationDialogProbe {
    explicit KNConfigurationDialogProbe(KNConfigurationDialog* window) : window_(*window) {}

    RunKeyPlace& RunKey() const { return window_.m_runKey; }

private:
    KNConfigurationDialog& window_;
};

inline KNConfigurationDialogProbe Inside(KNConfigurationDialog* window) { return KNConfigurationDialogProbe(window); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
