#include "core/MoneyText.h"

#include <cstdio>

CString MoneyText(long long fen) {
    // Work on the magnitude in unsigned: -0.50 keeps its sign although its
    // whole part is 0, and the smallest value has no positive twin.
    const bool negative = fen < 0;
    const unsigned long long size = negative ? 0ULL - static_cast<unsigned long long>(fen)
                                             : static_cast<unsigned long long>(fen);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "", size / 100, size % 100);
    return CString(text);
}
