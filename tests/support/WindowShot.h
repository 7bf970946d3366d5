// A window's picture as it stands on the screen, saved as PNG for people to
// look at (GDI+ must be started).
#pragma once

#include <windows.h>

#include <string>

bool SaveWindowShot(HWND hWnd, const std::string& path);
// The same, and a line on the output saying where it went or that it did not.
bool SaveAndReportWindowShot(HWND hWnd, const std::string& path);
// A bitmap saved as PNG.
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
// GDI+'s PNG encoder; false when there is none.
bool PngEncoder(CLSID* png);
// The screen's picture of an area (a notice over its window, say).
bool SaveScreenAreaShot(const RECT& area, const std::string& path);
