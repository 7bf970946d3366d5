// Entry point: the framework runs the application object.
#include "host/CKestrinIMApp.h"

#include <afx/CWinApp.h>

#include <windows.h>

// The program's one application object, made before WinMain runs.
CKestrinIMApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}
