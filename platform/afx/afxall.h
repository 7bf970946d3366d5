// Everything of the framework, for a precompiled-header style include.
#pragma once

#include <afx/afxcmn.h>
#include <afx/afxdisp.h>
#include <afx/afxdlgs.h>
#include <afx/afxext.h>
#include <afx/afxinet.h>
#include <afx/afxwin.h>
