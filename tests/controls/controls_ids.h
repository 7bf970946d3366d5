// Resources of the controls' tests (181 is the skin chooser's own number).
#pragma once
#define IDD_CHANGESKIN 181
