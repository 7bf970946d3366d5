// The extension classes the program uses are none; kept for the includes.
#pragma once

#include <afx/afxwin.h>
