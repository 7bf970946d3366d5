// Resource ids the framework itself reads from the program's resources.
// Plain definitions only, so that resource scripts can include it.
#pragma once

// The application's title: the name of the application when its object was
// given none (the caption of the framework's message boxes).
#define AFX_IDS_APP_TITLE 0xE000
