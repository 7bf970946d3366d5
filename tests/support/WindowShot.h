// A window's picture as it stands on the screen, saved as PNG for people to
// look at (GDI+ must be started).
#pragma once

#include <windows.h>

#include <string>

bool SaveWindowShot(HWND hWnd, const std::string& path);
// The screen's picture of an area (a notice over its window, say).
bool SaveScreenAreaShot(const RECT& area, const std::string& path);
