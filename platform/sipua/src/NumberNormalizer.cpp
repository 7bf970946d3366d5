/*
 * The text is scanned once: digits are kept, one '+' is allowed before any digit, and blanks,
 * dashes, parentheses and tabs are skipped. Example: "+1 (555) 010" with escapePlus set gives
 * "001555010".
 */
#include "NumberNormalizer.h"

namespace sipua {

bool NormalizeNumber(const std::string& text, bool escapePlus, std::string* out) {
    std::string digits;
    bool plus = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '+' && digits.empty() && !plus) {
            plus = true;
        } else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '\t') {
            *out = text;
            return false;
        }
    }
    if (digits.empty()) {
        *out = text;
        return false;
    }
    *out = plus ? (escapePlus ? "00" : "+") + digits : digits;
    return true;
}

}  // namespace sipua
