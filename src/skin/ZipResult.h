// Result codes of the zip reader's handle operations, and the last one given.
#pragma once

using ZipResult = unsigned int;

const ZipResult ZIP_OK = 0;
// The archive could not be opened or read as one; or the destination file
// could not be created (a refused or too long destination included).
const ZipResult ZIP_NOFILE = 0x200;
const ZipResult ZIP_WRITE = 0x400;
// Into memory: bytes were delivered and more of the entry remains.
const ZipResult ZIP_MORE = 0x600;
// The local header cannot be read or disagrees with the central record.
const ZipResult ZIP_CORRUPT = 0x700;
// The local extra field cannot be reached or read whole.
const ZipResult ZIP_READ = 0x800;
const ZipResult ZIP_PASSWORD = 0x1000;
const ZipResult ZIP_ARGS = 0x10000;
const ZipResult ZIP_NOTUNZIP = 0x80000;
const ZipResult ZIP_NOTINITED = 1u << 24;
const ZipResult ZIP_SEEK = 2u << 24;
// Any other failure reading or inflating an entry: short data, a bad
// checksum, a name that does not fit its field.
const ZipResult ZIP_FLATE = 5u << 24;

// The result the last handle operation stored, process-wide.
ZipResult GetLastZipResult();
void SetLastZipResult(ZipResult result);
