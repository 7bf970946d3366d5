// Core Audio's device enumerator, endpoints, volumes and meters in memory:
// what a test gives a VolumeControl in place of the system's devices.
#pragma once

#include "core/VolumeControl.h"

#include <atomic>

namespace fake_audio {

// Reference counting shared by the fake COM objects below.
template <class... Interfaces>
class FakeUnknown : public Interfaces... {
public:
    // The count starts at 1 for the test's own hold, and each hand-out below adds one.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // owned by the test
    // Atomic, so AddRef and Release from several threads keep an exact count. It is public, so a
    // test can read it.
    std::atomic<ULONG> refs{1};
};

// Only the master scalar level is real: it can be set, refused and read back, and every other
// method fails.
class FakeEndpointVolume : public FakeUnknown<IAudioEndpointVolume> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // The object answers for itself under IUnknown and IAudioEndpointVolume, adding a
        // reference as COM expects. Any other interface clears the out-pointer and fails.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IAudioEndpointVolume)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID) override {
        // With refuse set, the call fails and scalar keeps its old value, so a test can stage a
        // device that will not take a volume.
        if (refuse) return E_NOTIMPL;
        scalar = level;
        return S_OK;
    }
    // This returns whatever was last stored, with no clamping: after a set of 0.75, or a test
    // writing scalar directly, it reads 0.75.
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override {
        *level = scalar;
        return S_OK;
    }
    // The rest answer E_NOTIMPL, so code that depends on any of them sees a failure rather than a
    // made-up value.
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }

    float scalar = 0.0f;
    bool refuse = false;
};

// A peak meter whose only working method reports peak. QueryInterface refuses every interface,
// IUnknown included.
class FakeMeter : public FakeUnknown<IAudioMeterInformation> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // peak is whatever the test last stored, 0.0f until then.
    HRESULT STDMETHODCALLTYPE GetPeakValue(float* value) override {
        *value = peak;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }

    float peak = 0.0f;
};

// One endpoint: volume and meter, and no audio client (as under Wine with a
// null device, where the client is the first thing that fails).
class FakeDevice : public FakeUnknown<IMMDevice> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Activate hands out the device's own members, adding a reference to each. Volume is available
    // on every call, and the meter only while withMeter is true. Any other interface gets
    // E_NOINTERFACE with a null out-pointer.
    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** out) override {
        if (iid == __uuidof(IAudioEndpointVolume)) {
            volume.AddRef();
            *out = static_cast<IAudioEndpointVolume*>(&volume);
            return S_OK;
        }
        if (iid == __uuidof(IAudioMeterInformation) && withMeter) {
            meter.AddRef();
            *out = static_cast<IAudioMeterInformation*>(&meter);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD*) override { return E_NOTIMPL; }

    // The members are embedded, so they live exactly as long as the device, whatever their counts
    // say.
    FakeEndpointVolume volume;
    FakeMeter meter;
    // A test clears this to stage an endpoint whose meter cannot be activated.
    bool withMeter = true;
};

class FakeEnumerator : public FakeUnknown<IMMDeviceEnumerator> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The role is ignored. eRender picks render, and any other flow, eCapture or eAll, picks
    // capture. The chosen device gains one reference for the caller.
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole,
                                                      IMMDevice** out) override {
        // With withDevices false, every flow fails with ERROR_NOT_FOUND and a null device, as on a
        // system that has no endpoints.
        if (!withDevices) {
            *out = nullptr;
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        FakeDevice& device = flow == eRender ? render : capture;
        device.AddRef();
        *out = &device;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }

    // These are two separate devices, each with its own volume and meter, so a test can set the
    // speaker and the microphone apart.
    FakeDevice render, capture;
    bool withDevices = true;
};

}  // namespace fake_audio
