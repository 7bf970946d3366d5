// The tests' view inside the contact editor: its two edits, to type into
// and press keys in. Only tests and benchmarks include this.
#pragma once

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct KNSearcherDialogProbe {
    explicit KNSearcherDialogProbe(KNSearcherDialog* editor) : editor_(*editor) {}

    CEdit& NameEdit() const { return editor_.nameEdit; }
    CEdit& NumberEdit() const { return editor_.numberEdit; }

private:
    KNSearcherDialog& editor_;
};

inline KNSearcherDialogProbe Inside(KNSearcherDialog* editor) { return KNSearcherDialogProbe(editor); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
