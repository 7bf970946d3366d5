// OLE and the ActiveX control container.
#pragma once

#include <afx/afxwin.h>

#include <afx/CAxHost.h>
#include <afx/CWebBrowser2.h>
#include <afx/COleDataSource.h>
