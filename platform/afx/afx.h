// The framework's core without windows: strings, collections, time, files,
// exceptions and the run-time class records.
#pragma once

#include <afx/AfxDefs.h>
#include <afx/CException.h>
#include <afx/CFile.h>
#include <afx/CFileException.h>
#include <afx/CFileFind.h>
#include <afx/CObject.h>
#include <afx/CPoint.h>
#include <afx/CRect.h>
#include <afx/CSize.h>
#include <afx/CString.h>
#include <afx/CStringArray.h>
#include <afx/CTime.h>
#include <afx/CTimeSpan.h>
#include <afx/IClock.h>
#include <afx/IConnectivity.h>
#include <afx/IGuidSource.h>
#include <afx/IShellLauncher.h>
