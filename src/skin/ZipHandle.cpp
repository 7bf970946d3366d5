/*
 * Implements the handle interface over UnzipArchive. Each call checks the handle, forwards to the
 * archive and passes the answer through Store, so GetLastZipResult reports the latest result from
 * any call. A handle is created only after its archive has opened, it owns that archive, and
 * CloseZip frees both together.
 */
#include "skin/ZipHandle.h"

#include "skin/UnzipArchive.h"
#include "skin/ZipSource.h"

#include <atomic>
#include <memory>

namespace {

// Atomic, so calls on different threads can store and read it without tearing; it still holds only
// the latest result, process-wide.
std::atomic<ZipResult> g_lastZipResult{ZIP_OK};

ZipResult Store(ZipResult result) {
    g_lastZipResult = result;
    return result;
}

// The bad-handle answers every handle operation starts with.
ZipResult CheckHandle(const ZipHandle* handle) {
    if (handle == nullptr) {
        return ZIP_ARGS;
    }
    // A null pointer is an argument error, kept apart from a handle that is not a working unzip
    // handle.
    if (handle->tag != ZipHandle::kUnzipTag || handle->archive == nullptr) {
        return ZIP_NOTUNZIP;
    }
    return ZIP_OK;
}

}  // namespace

ZipResult GetLastZipResult() { return g_lastZipResult; }
void SetLastZipResult(ZipResult result) { g_lastZipResult = result; }

ZipHandle* OpenZip(const char* fileName, const char* password) {
    return OpenZipFrom(fileName, 0, ZipSource::FromFileName, password);
}

ZipHandle* OpenZipFrom(const void* source, unsigned length, int kind, const char* password) {
    // The unique_ptr frees the archive when Open fails, so a failed open leaves nothing behind and
    // returns null with the reason stored.
    std::unique_ptr<UnzipArchive> archive(new UnzipArchive(password));
    const ZipResult result = Store(archive->Open(source, length, kind));
    if (result != ZIP_OK) {
        return nullptr;
    }
    ZipHandle* handle = new ZipHandle;
    handle->archive = archive.release();
    return handle;
}

ZipResult GetZipItem(ZipHandle* handle, int index, UnzipEntry* entry) {
    // Cleared before any check, so a failed call never leaves a previous entry's name or size for
    // the caller to read.
    if (entry != nullptr) {
        entry->index = 0;
        entry->name[0] = '\0';
        entry->uncompressedSize = 0;
    }
    ZipResult r = CheckHandle(handle);
    if (r != ZIP_OK) {
        return Store(r);
    }
    if (entry == nullptr) {
        return Store(ZIP_ARGS);
    }
    return Store(handle->archive->GetEntry(index, entry));
}

ZipResult SetUnzipBaseDir(ZipHandle* handle, const char* directory) {
    const ZipResult r = CheckHandle(handle);
    if (r != ZIP_OK) {
        return Store(r);
    }
    if (directory == nullptr) {
        return Store(ZIP_ARGS);
    }
    return Store(handle->archive->SetBaseDir(directory));
}

ZipResult UnzipItem(ZipHandle* handle, int index, const char* destination) {
    return UnzipItemTo(handle, index, destination, 0, UnzipArchive::ToFileName);
}

ZipResult UnzipItemTo(ZipHandle* handle, int index, const void* destination, unsigned length,
                      int kind) {
    const ZipResult r = CheckHandle(handle);
    if (r != ZIP_OK) {
        return Store(r);
    }
    return Store(handle->archive->Extract(index, destination, length, kind));
}

ZipResult GetZipDeclaredSize(ZipHandle* handle, unsigned long long* total) {
    const ZipResult r = CheckHandle(handle);
    if (r != ZIP_OK) {
        return Store(r);
    }
    return Store(handle->archive->DeclaredSize(total));
}

bool IsZipHandle(const ZipHandle* handle) {
    // Checks only the tag, not whether an archive is attached, unlike CheckHandle.
    return handle != nullptr && handle->tag == ZipHandle::kUnzipTag;
}

ZipResult CloseZip(ZipHandle* handle) {
    const ZipResult r = CheckHandle(handle);
    if (r != ZIP_OK) {
        return Store(r);
    }
    // The archive goes first, while the handle still points to it; after this the handle pointer
    // must not be used.
    delete handle->archive;
    delete handle;
    return Store(ZIP_OK);
}
