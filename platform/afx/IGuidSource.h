// The GUID seam: identifiers of new call groups come from it.
#pragma once

#include <afx/CSeam.h>

#include <windows.h>
#include <rpc.h>

class IGuidSource {
public:
    virtual ~IGuidSource() = default;
    // Same answer as UuidCreateSequential.
    virtual RPC_STATUS CreateSequential(UUID* uuid) = 0;

    static IGuidSource& System();
};

inline RPC_STATUS AfxUuidCreateSequential(UUID* uuid) {
    return CSeam<IGuidSource>::Get().CreateSequential(uuid);
}
