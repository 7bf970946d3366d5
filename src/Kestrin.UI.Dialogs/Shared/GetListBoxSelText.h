// The text of a list box's chosen entry, for the small list dialogs.
#pragma once

#include <afx/CListBox.h>
#include <afx/CString.h>

// The selected entry's text, or the empty text when nothing is selected.
CString GetListBoxSelText(const CListBox& list);
