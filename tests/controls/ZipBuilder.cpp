/*
 * Builds ZIP archives in memory for tests. Each entry is written as a local header, its name, its
 * local extra bytes and its data, stored or deflated. A matching central directory record is
 * collected at the same time and appended after the last entry. An end record follows with the
 * entry count and the directory's size and offset. Per-entry fields such as flags, DOS time, host,
 * external attributes, an altered CRC and a count of trailing zero bytes go straight into the
 * headers, so unusual or very large archives can be described without writing their bytes by hand.
 */
#include "ZipBuilder.h"

#include "ControlsTestSupport.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Writes little-endian: Put16(0x1234) appends 0x34 and then 0x12, and Put32 appends its low half
// first.
void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, unsigned long v) {
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}

std::string RawDeflate(const std::string& data) {
    z_stream z{};
    // A window-bits value of -15 makes zlib write raw deflate data with no zlib header or
    // checksum, the form ZIP method 8 stores; the buffer is deflateBound plus a margin so one
    // Z_FINISH call can finish.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes actually written, so the buffer is trimmed to it.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The data followed by `zeros` zero bytes, deflated as one stream (quickly:
// hundreds of megabytes of them).
std::string RawDeflateWithZeros(const std::string& data, unsigned long zeros) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    char piece[65536];
    // Zeros are fed from one shared 1 MiB block, so memory stays fixed however many zeros are
    // asked for.
    static const std::string block(1 << 20, '\0');
    auto feed = [&](const char* bytes, size_t size, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        z.avail_in = static_cast<uInt>(size);
        // Output is taken in 64 KB pieces; a full piece means more may be waiting, so deflate runs
        // again, and under Z_FINISH it also repeats while input remains.
        do {
            z.next_out = reinterpret_cast<Bytef*>(piece);
            z.avail_out = sizeof piece;
            deflate(&z, flush);
            out.append(piece, sizeof piece - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    feed(data.data(), data.size(), Z_NO_FLUSH);
    for (unsigned long left = zeros; left > 0;) {
        const unsigned long n = std::min<unsigned long>(left, block.size());
        feed(block.data(), n, Z_NO_FLUSH);
        left -= n;
    }
    // An empty Z_FINISH call flushes whatever is buffered and ends the stream.
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

unsigned long CrcWithZeros(const std::string& data, unsigned long zeros) {
    // The CRC covers the data and then the zeros in 1 MiB steps, the same bytes the deflated
    // stream holds, without building them in memory; each step fits in a uInt.
    unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    static const std::string block(1 << 20, '\0');
    for (unsigned long left = zeros; left > 0;) {
        const unsigned long n = std::min<unsigned long>(left, block.size());
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(n));
        left -= n;
    }
    return crc;
}

}  // namespace

ZipBuilder::Entry& ZipBuilder::Add(const std::string& name, const std::string& data) {
    Entry e;
    e.name = name;
    e.data = data;
    e.external = 0x20;  // archive
    entries.push_back(e);
    return entries.back();
}

ZipBuilder::Entry& ZipBuilder::AddFolder(const std::string& name) {
    Entry& e = Add(name, std::string());
    e.deflate = false;
    // 0x10 is the DOS directory bit, in place of the archive bit that Add sets.
    e.external = 0x10;
    return e;
}

std::string ZipBuilder::ModificationTimeBlock(long unixSeconds) {
    std::string b;
    // A 9-byte extra field: a 2-byte id, a 2-byte length of 5, then one flag byte and the time as
    // 32 bits, since 1 + 4 = 5.
    Put16(b, 0x5455);
    Put16(b, 5);
    b += static_cast<char>(1);
    Put32(b, static_cast<unsigned long>(unixSeconds));
    return b;
}

std::string ZipBuilder::Build() const {
    std::string out;
    std::string central;
    for (const Entry& e : entries) {
        // The offset is taken before the local header is written, and the central record points
        // back to it.
        const unsigned long offset = static_cast<unsigned long>(out.size());
        unsigned long crc = CrcWithZeros(e.data, e.zeros);
        // badCrc XORs the true CRC with a nonzero constant, so the stored value is always wrong
        // while both sizes stay right.
        if (e.badCrc) crc ^= 0x5A5A5A5A;
        // A nonzero zero count forces deflate even for an entry marked as stored; the method
        // written, 8 or 0, follows the same choice.
        const std::string body = e.zeros > 0 ? RawDeflateWithZeros(e.data, e.zeros)
                                 : e.deflate ? RawDeflate(e.data)
                                             : e.data;
        // The uncompressed size includes the trailing zeros; the compressed size is the body's
        // length.
        const unsigned long size = static_cast<unsigned long>(e.data.size() + e.zeros);
        const unsigned method = e.deflate || e.zeros > 0 ? 8 : 0;
        std::string local;
        Put32(local, 0x04034b50);
        Put16(local, 20);
        Put16(local, e.flags);
        Put16(local, method);
        Put32(local, e.dosTime);
        Put32(local, crc);
        Put32(local, static_cast<unsigned long>(body.size()));
        Put32(local, size);
        Put16(local, static_cast<unsigned>(e.name.size()));
        Put16(local, static_cast<unsigned>(e.localExtra.size()));
        out += local + e.name + e.localExtra + body;

        Put32(central, 0x02014b50);
        // The version-made-by field puts the host in the high byte above version 20; the central
        // record has no extra field, comment, disk number or internal attributes, whatever
        // localExtra holds.
        Put16(central, (e.host << 8) | 20);
        Put16(central, 20);
        Put16(central, e.flags);
        Put16(central, method);
        Put32(central, e.dosTime);
        Put32(central, crc);
        Put32(central, static_cast<unsigned long>(body.size()));
        Put32(central, size);
        Put16(central, static_cast<unsigned>(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, e.external);
        Put32(central, offset);
        central += e.name;
    }
    // The central directory starts where the last entry's data ends.
    const unsigned long centralOffset = static_cast<unsigned long>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    // The end record sets both disk fields to 0, gives the entry count twice, and ends with a
    // zero-length comment.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, static_cast<unsigned long>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

bool ZipBuilder::Write(const std::string& path) const { return WriteWholeFile(path, Build()); }
