// The common dialogs the program opens.
#pragma once

#include <afx/CFontDialog.h>
