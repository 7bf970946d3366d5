// A process-wide, settable implementation of a small interface, so that tests
// can record or steer what the program asks of the system without a special
// build. Each seam interface supplies its system implementation as System().
#pragma once

#include <atomic>

template <class Interface>
class CSeam {
public:
    static Interface& Get() {
        Interface* p = Slot().load(std::memory_order_acquire);
        return p != nullptr ? *p : Interface::System();
    }
    // Installs an implementation (nullptr restores the system's) and returns
    // the one installed before. The caller keeps ownership.
    static Interface* Set(Interface* impl) {
        return Slot().exchange(impl, std::memory_order_acq_rel);
    }

private:
    static std::atomic<Interface*>& Slot() {
        static std::atomic<Interface*> slot{nullptr};
        return slot;
    }
};

// Installs an implementation for the lifetime of a scope, for tests.
template <class Interface>
class CScopedSeam {
public:
    explicit CScopedSeam(Interface* impl) : m_previous(CSeam<Interface>::Set(impl)) {}
    ~CScopedSeam() { CSeam<Interface>::Set(m_previous); }
    CScopedSeam(const CScopedSeam&) = delete;
    CScopedSeam& operator=(const CScopedSeam&) = delete;

private:
    Interface* m_previous;
};
