// Windows, dialogs, message maps, device contexts, GDI objects, the standard
// controls and menus; the application object, the user-interface queue and
// the test probe.
#pragma once

#include <afx/afx.h>

#include <afx/AfxMsgMap.h>
#include <afx/CBitmap.h>
#include <afx/CBrush.h>
#include <afx/CButton.h>
#include <afx/CCmdTarget.h>
#include <afx/CComboBox.h>
#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CDialog.h>
#include <afx/CEdit.h>
#include <afx/CFont.h>
#include <afx/CGdiObject.h>
#include <afx/CListBox.h>
#include <afx/CMenu.h>
#include <afx/CPen.h>
#include <afx/CProbe.h>
#include <afx/CProbeWriter.h>
#include <afx/CRgn.h>
#include <afx/CScrollBar.h>
#include <afx/CStatic.h>
#include <afx/CUiQueue.h>
#include <afx/CWinApp.h>
#include <afx/CWinThread.h>
#include <afx/CWnd.h>
#include <afx/CWndLife.h>
