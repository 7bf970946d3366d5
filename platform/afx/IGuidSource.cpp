/*
 * Supplies the seam's process-wide GUID source, which forwards to UuidCreateSequential.
 */
#include <afx/IGuidSource.h>

namespace {
class SystemGuidSource : public IGuidSource {
public:
    RPC_STATUS CreateSequential(UUID* uuid) override { return UuidCreateSequential(uuid); }
};
}  // namespace

IGuidSource& IGuidSource::System() {
    static SystemGuidSource source;
    return source;
}
