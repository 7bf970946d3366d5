/*
 * Cleans an archive's stored entry names into relative Windows paths, reading them as double-byte
 * text so that a trail byte is never taken for a separator or a refused character. Clean first
 * strips, in a loop, whatever could anchor the name elsewhere, then rebuilds the name component by
 * component. NamesFolder, IsDeviceName and the character tests serve that rebuild, and every walk
 * steps with NextChar.
 */
#include "skin/ZipEntryName.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace {

// True for a lead byte of code page 936; the byte after it belongs to the same character.
bool IsLead(unsigned char c) { return ::IsDBCSLeadByteEx(936, c) != FALSE; }

bool OnlyDotsAndBlanks(const std::string& s) {
    for (char c : s) {
        if (c != '.' && c != ' ') {
            return false;
        }
    }
    return true;
}

bool HasRefusedChar(const std::string& s) {
    // Steps by character, so a trail byte equal to one of these characters does not refuse the
    // name.
    for (size_t i = 0; i < s.size(); i = ZipEntryName::NextChar(s, i)) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|') {
            return true;
        }
    }
    return false;
}

}  // namespace

// A lead byte at the last position has no trail byte and counts alone, so a walk never steps past
// the end.
size_t ZipEntryName::NextChar(const std::string& text, size_t i) {
    if (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
        return i + 2;
    }
    return i + 1;
}

bool ZipEntryName::IsSeparatorAt(const std::string& text, size_t i) {
    return text[i] == '\\' || text[i] == '/';
}

bool ZipEntryName::NamesFolder(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    // The last character, found by walking so a GBK trail byte is not taken
    // for a backslash.
    size_t last = 0;
    for (size_t i = 0; i < name.size(); i = NextChar(name, i)) {
        last = i;
    }
    return IsSeparatorAt(name, last);
}

bool ZipEntryName::IsDeviceName(const std::string& component) {
    // Only the part before the first dot counts, with trailing blanks removed and case ignored:
    // "com1 .txt" becomes "COM1" and matches.
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    for (char& c : base) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$") {
        return true;
    }
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           std::isdigit(static_cast<unsigned char>(base[3]));
}

std::string ZipEntryName::Clean(const std::string& stored) {
    std::string name = stored;
    // Cut from the front until nothing applies: a drive prefix, one leading
    // separator, everything up to and including the last ".." component.
    for (;;) {
        // The lead-byte test keeps a double-byte character whose trail byte is ':' from being read
        // as a drive.
        if (name.size() >= 2 && name[1] == ':' && !IsLead(static_cast<unsigned char>(name[0]))) {
            name.erase(0, 2);
            continue;
        }
        if (!name.empty() && IsSeparatorAt(name, 0)) {
            name.erase(0, 1);
            continue;
        }
        size_t cut = std::string::npos;
        size_t start = 0;
        // Finds the end of the last component that is exactly ".."; erasing up to it leaves its
        // separator, which the next pass removes, so "x\..\..\y" cuts to "\y", then "y".
        for (size_t i = 0; i <= name.size();) {
            if (i == name.size() || IsSeparatorAt(name, i)) {
                if (name.compare(start, i - start, "..") == 0 && i - start == 2) {
                    cut = i;
                }
                if (i == name.size()) {
                    break;
                }
                start = i + 1;
                ++i;
            } else {
                i = NextChar(name, i);
            }
        }
        if (cut != std::string::npos) {
            name.erase(0, cut);
            continue;
        }
        break;
    }

    // Rebuild from the components that may stand in a Windows path. A file
    // whose own name is dropped is refused whole rather than turned into its
    // folder.
    const bool folder = NamesFolder(name);
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= name.size();) {
        const bool end = i == name.size();
        if (end || IsSeparatorAt(name, i)) {
            const std::string part = name.substr(start, i - start);
            const bool keep = !OnlyDotsAndBlanks(part) && !IsDeviceName(part);
            // A file whose last component is dropped refuses the whole name; an empty name falls
            // through and returns empty too.
            if (end && !keep && !folder && !name.empty()) {
                return std::string();
            }
            if (keep) {
                if (HasRefusedChar(part)) {
                    return std::string();
                }
                // A dropped component takes its separator with it, so "y/CON.txt/z" rebuilds as
                // "y/z", while "a/b/" keeps its trailing separator.
                out += part;
                if (!end) {
                    out += name[i];
                }
            }
            if (end) {
                break;
            }
            start = i + 1;
            ++i;
        } else {
            i = NextChar(name, i);
        }
    }
    return out;
}
