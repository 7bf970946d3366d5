/*
 * Supplies the system thread starter. The std::system_error thrown by a failed std::thread
 * construction becomes a false return.
 */
#include <afx/IThreadStarter.h>

#include <system_error>
#include <utility>

namespace {
class SystemThreadStarter : public IThreadStarter {
public:
    bool Start(std::thread& thread, std::function<void()> body) override {
        try {
            // The assignment happens only once construction has succeeded, so a throw leaves the
            // caller's thread object as it was.
            thread = std::thread(std::move(body));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
};
}  // namespace

IThreadStarter& IThreadStarter::System() {
    static SystemThreadStarter starter;
    return starter;
}
