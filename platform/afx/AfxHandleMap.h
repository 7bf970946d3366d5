// The handle maps: which framework object stands for a Windows handle.
// Permanent objects (attached by their owner) are found from every thread, so
// that callbacks of other threads can look windows up. Wrappers made for
// handles that no object owns are temporary and belong to the thread that
// asked; they are freed when that thread's outermost message loop is idle.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <unordered_map>

// An object per thread, made on first use and deleted when the thread ends.
// (thread_local objects with destructors are not safe with this toolchain's
// thread-local storage: they may be destroyed after their storage is gone.)
template <class T>
class CThreadLocal {
public:
    static T& Get() {
        DWORD slot = Slot();
        T* value = static_cast<T*>(::FlsGetValue(slot));
        if (value == nullptr) {
            value = new T;
            ::FlsSetValue(slot, value);
        }
        return *value;
    }

private:
    static void WINAPI Destroy(void* value) { delete static_cast<T*>(value); }
    static DWORD Slot() {
        static const DWORD slot = ::FlsAlloc(&Destroy);
        return slot;
    }
};

// Frees the calling thread's temporary wrappers of every kind.
void AfxDeleteTempObjects();
// Called once per kind of map, so that AfxDeleteTempObjects reaches it.
void AfxRegisterTempMap(void (*deleteTemps)());

// Object must offer AfxSetTempHandle(Handle) and AfxClearTempHandle(), which
// set and clear the wrapped handle without creating or destroying anything.
template <class Handle, class Object>
class CHandleMap {
public:
    static Object* LookupPermanent(Handle h) {
        if (h == nullptr) return nullptr;
        std::lock_guard<std::mutex> lock(Mutex());
        auto it = Permanent().find(h);
        return it != Permanent().end() ? it->second : nullptr;
    }

    // False when another object already stands for the handle.
    static bool AddPermanent(Handle h, Object* object) {
        std::lock_guard<std::mutex> lock(Mutex());
        return Permanent().emplace(h, object).second;
    }

    static void RemovePermanent(Handle h, Object* object) {
        std::lock_guard<std::mutex> lock(Mutex());
        auto it = Permanent().find(h);
        if (it != Permanent().end() && it->second == object) Permanent().erase(it);
    }

    // The first permanent object the predicate accepts. The predicate runs
    // under the map's lock: it must not use the map.
    template <class Predicate>
    static Object* FindPermanent(Predicate accept) {
        std::lock_guard<std::mutex> lock(Mutex());
        for (auto& entry : Permanent()) {
            if (accept(entry.first, entry.second)) return entry.second;
        }
        return nullptr;
    }

    // The permanent object, else this thread's temporary wrapper of type T.
    template <class T>
    static T* FromHandle(Handle h) {
        if (h == nullptr) return nullptr;
        if (Object* p = LookupPermanent(h)) return static_cast<T*>(p);
        TempMap& temps = Temps();
        auto it = temps.map.find(h);
        if (it != temps.map.end()) return static_cast<T*>(it->second.get());
        std::unique_ptr<Object> wrapper(new T);
        wrapper->AfxSetTempHandle(h);
        T* result = static_cast<T*>(wrapper.get());
        temps.map.emplace(h, std::move(wrapper));
        return result;
    }

    static void DeleteTemps() { Temps().Clear(); }

private:
    struct TempMap {
        std::unordered_map<Handle, std::unique_ptr<Object>> map;
        void Clear() {
            // Detach first: a wrapper never destroys a handle it does not own.
            auto old = std::move(map);
            map.clear();
            for (auto& entry : old) entry.second->AfxClearTempHandle();
        }
        ~TempMap() { Clear(); }
    };

    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::unordered_map<Handle, Object*>& Permanent() {
        static std::unordered_map<Handle, Object*> map;
        return map;
    }
    static TempMap& Temps() {
        static const bool registered = (AfxRegisterTempMap(&DeleteTemps), true);
        (void)registered;
        return CThreadLocal<TempMap>::Get();
    }
};
