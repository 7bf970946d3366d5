// The dialled-number clean-up of a proxy configuration.
#pragma once

#include <string>

namespace sipua {

// True when text is a phone number: digits with blanks, dashes, parentheses
// and one leading '+'. Then *out is the digits alone, with a leading '+' made
// "00" when escapePlus is set; otherwise *out is text unchanged.
bool NormalizeNumber(const std::string& text, bool escapePlus, std::string* out);

}  // namespace sipua
