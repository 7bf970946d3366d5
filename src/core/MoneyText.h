// Amounts of money as the subscriber reads them: yuan with two decimals,
// the form the SIP server's balance text has ("12.50", "-0.50", "0.00").
#pragma once

#include <afx/CString.h>

// An amount in fen (hundredths of a yuan) as "<yuan>.<fen>", no grouping.
CString MoneyText(long long fen);
