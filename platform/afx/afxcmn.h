// The common controls.
#pragma once

#include <afx/afxwin.h>

#include <afx/CImageList.h>
#include <afx/CRichEditCtrl.h>
#include <afx/CSliderCtrl.h>
#include <afx/CToolTipCtrl.h>
#include <afx/CTreeCtrl.h>
