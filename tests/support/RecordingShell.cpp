/*
 * Appends each call's file, operation and show command to the public lists and answers 42,
 * reporting success.
 */
#include "RecordingShell.h"

HINSTANCE RecordingShell::Execute(HWND, const char* operation, const char* file, const char*, const char*, int show) {
    opened.push_back(file != nullptr ? file : "");
    operations.push_back(operation != nullptr ? operation : "");
    shows.push_back(show);
    // Above 32: the shell's word for done.
    return reinterpret_cast<HINSTANCE>(42);
}
