// Turns the name stored in an archive into a relative path that cannot lead
// out of the folder it is written under.
#pragma once

#include <string>

class ZipEntryName {
public:
    // Drive prefixes, leading separators and everything up to the last ".."
    // are cut from the front; then components made only of dots and blanks
    // and Windows device names are dropped. A component holding a character
    // Windows refuses in names (":" of a data stream among them) refuses the
    // whole name: the answer is then empty. Separators kept as stored.
    static std::string Clean(const std::string& stored);

    // The name ends in a separator: the entry is a folder.
    static bool NamesFolder(const std::string& name);

    // CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with or without an
    // extension.
    static bool IsDeviceName(const std::string& component);

    // Splits at '\' and '/', stepping over the second byte of GBK characters
    // (which may be a backslash).
    static bool IsSeparatorAt(const std::string& text, size_t i);
    static size_t NextChar(const std::string& text, size_t i);
};
