// OLE data transfer.
#pragma once

#include <afx/afxdisp.h>
