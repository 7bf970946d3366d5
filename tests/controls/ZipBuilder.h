// Writes zip archives byte by byte, so tests can make the ones no tool
// would: names that climb out, wrong checksums, odd attributes.
#pragma once

#include <string>
#include <vector>

class ZipBuilder {
public:
    struct Entry {
        std::string name;  // stored as given (GBK or any bytes)
        std::string data;
        bool deflate = true;
        unsigned host = 0;             // upper byte of "version made by": 0 DOS, 3 Unix
        unsigned long external = 0;    // external attributes
        unsigned flags = 0;            // general purpose bits (1: encrypted, 0x800: UTF-8)
        unsigned dosTime = 0x5A2C6000; // 2025-01-12 12:00:00
        std::string localExtra;        // extra field of the local header
        bool badCrc = false;           // store a checksum that does not match
        // That many zero bytes after data, deflated a piece at a time: a pack
        // that unpacks to far more than it weighs, without the memory.
        unsigned long zeros = 0;
    };

    Entry& Add(const std::string& name, const std::string& data);
    Entry& AddFolder(const std::string& name);
    // The archive's bytes.
    std::string Build() const;
    bool Write(const std::string& path) const;

    // An "UT" extra block with a modification time only.
    static std::string ModificationTimeBlock(long unixSeconds);

    std::vector<Entry> entries;
};
