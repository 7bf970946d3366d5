/*
 * Formats a call's seconds as "HH:MM:SS"; a negative count shows as 00:00:00.
 */
#include "Kestrin.UI.Dialogs/DialPadAndCalls/FormatDuration.h"

CString FormatDuration(int seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    CString text;
    // For example, 3725 gives "01:02:05"; hours are never wrapped.
    text.Format("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}
