// HTTP through WinINet.
#pragma once

#include <afx/afx.h>

#include <afx/CInternetException.h>
#include <afx/CInternetSession.h>
