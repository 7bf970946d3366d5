/*
 * Reads and sets the speaker and microphone volume and their peak levels through one of two back
 * ends, chosen by a kind number taken from the system version. Kind 1 uses the legacy mixer,
 * opening device 0 for each call and closing it on return; kinds 2 and 3 activate Core Audio
 * interfaces once in the constructor and hold them until Release. Kind 0 has no back end: reads
 * give -1, sets give 0, and peaks are the globals as they stand. The static helpers turn mixer
 * values and scalars into percentages clamped to 0..100.
 */
#include "core/VolumeControl.h"

#include <afx/HandleOwners.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// The last peak read for each side; ReadPeak overwrites them on kinds 2 and 3 whenever the meter
// answers, and a failed read returns the previous value.
float g_speakerPeak = 0.0f;
float g_microphonePeak = 0.0f;

namespace {

// Formats up to two integers into 128 characters, truncating longer lines, and sends the line to
// the debugger; b defaults to 0 for formats with one number.
void Trace(const char* format, int a, int b = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    OutputDebugStringA(line);
    OutputDebugStringA("\n");
}

// The mixer device, closed on every path out.
using afx::MixerHandle;

MixerHandle OpenMixer() {
    HMIXER mixer = nullptr;
    // Mixer device 0 only; a failure returns an empty handle that callers test before use.
    if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return MixerHandle();
    return MixerHandle(mixer);
}

DWORD ComponentTypeOfLine(int line) {
    switch (line) {
    case 1: return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    case 2: return MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER;
    case 3: return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    default: return MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    }
}

template <class T>
void** Slot(Microsoft::WRL::ComPtr<T>& p) {
    // Releases whatever the pointer held and hands out its address as void**, the form Activate
    // fills.
    return reinterpret_cast<void**>(p.ReleaseAndGetAddressOf());
}

// The details block of a one-channel unsigned control, pointing at value.
MIXERCONTROLDETAILS OneChannelDetails(const MIXERCONTROLA& control, MIXERCONTROLDETAILS_UNSIGNED* value) {
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    // With cChannels 1 the one value is read or written for all channels of the control alike.
    details.cChannels = 1;
    details.cbDetails = sizeof *value;
    details.paDetails = value;
    return details;
}

}  // namespace

int GetWindowsKind() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    const bool read = GetVersionExA(&info) != FALSE;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return VolumeControl::KindFromVersion(read, info.dwMajorVersion, info.dwMinorVersion);
}

// Examples: an unread version gives 0; 5.1 gives 1; 6.0 gives 2; 6.1 and 10.0 give 3.
int VolumeControl::KindFromVersion(bool versionRead, DWORD major, DWORD minor) {
    if (!versionRead) return 0;
    if (major < 6) return 1;
    return minor == 0 ? 2 : 3;
}

int VolumeControl::ClampPercent(int percent) { return std::min(100, std::max(0, percent)); }

int VolumeControl::ScalarToPercent(float scalar) {
    // Rounds to the nearest percent: 0.736 gives 73.6 + 0.5 = 74.1, hence 74; a scalar above 1.0
    // is clamped to 100.
    return ClampPercent(static_cast<int>(scalar * 100 + 0.5f));
}

int VolumeControl::MixerValueToPercent(DWORD value, DWORD maximum) {
    // A control that reports no range has no volume to show.
    if (maximum == 0) return 0;
    // The product is taken in 64 bits so a value near DWORD's maximum does not wrap: 32768 of
    // 65535 gives 3,276,800 / 65535 = 50.
    return ClampPercent(static_cast<int>(static_cast<unsigned long long>(value) * 100 / maximum));
}

DWORD VolumeControl::PercentToMixerValue(int percent, DWORD maximum) {
    // Truncates: 50 percent of a 65535 maximum gives 3,276,750 / 100 = 32767; a percent outside
    // 0..100 is clamped first.
    return static_cast<DWORD>(static_cast<unsigned long long>(maximum) *
                              static_cast<unsigned>(ClampPercent(percent)) / 100);
}

VolumeControl::VolumeControl() : VolumeControl(GetWindowsKind()) {}

VolumeControl::VolumeControl(int windowsKind, IMMDeviceEnumerator* enumerator)
    : kind_(windowsKind) {
    Trace("Now windows is %d", kind_);
    // Only kinds 2 and 3 touch COM; a null enumerator makes InitCoreAudio create the system's, and
    // a failure there leaves whatever interfaces it got, each of which the methods below test
    // before use.
    if (kind_ == 2 || kind_ == 3) InitCoreAudio(enumerator);
}

VolumeControl::~VolumeControl() { Release(); }

void VolumeControl::Release() {
    if (kind_ == 2 || kind_ == 3) ReleaseCoreAudio();
    // Setting kind_ to 0 sends every later call to the no-back-end branch, so after an explicit
    // Release the destructor's Release does nothing more.
    kind_ = 0;
}

int VolumeControl::GetSpeakerVolume() {
    if (kind_ == 1) {
        // Each call opens the mixer afresh; 0 stands both for silence and for a mixer or control
        // that could not be read.
        const int percent = GetMixerVolume(kSpeakers);
        Trace("XP vol = %d, nowmax = %d", percent, MaxVolume());
        return percent;
    }
    if (kind_ == 2 || kind_ == 3) {
        // Stays 0 when the endpoint is missing or its read fails.
        int percent = 0;
        GetSpeakerVolumeCoreAudio(&percent);
        return percent;
    }
    return -1;
}

int VolumeControl::GetMicrophoneVolume() {
    if (kind_ == 1) {
        const int percent = GetMixerVolume(kMicrophone);
        Trace("XP vol = %d, nowmax = %d", percent, MaxVolume());
        return percent;
    }
    if (kind_ == 2 || kind_ == 3) {
        int percent = 0;
        GetMicrophoneVolumeCoreAudio(&percent);
        return percent;
    }
    return -1;
}

int VolumeControl::SetSpeakerVolume(int percent) {
    // Returns 1 when the device took the value, 0 on failure or when there is no back end.
    if (kind_ == 1) return SetMixerVolume(kSpeakers, percent);
    if (kind_ == 2 || kind_ == 3) return SetSpeakerVolumeCoreAudio(percent);
    return 0;
}

int VolumeControl::SetMicrophoneVolume(int percent) {
    if (kind_ == 1) return SetMixerVolume(kMicrophone, percent);
    if (kind_ == 2 || kind_ == 3) return SetMicrophoneVolumeCoreAudio(percent);
    return 0;
}

float VolumeControl::GetSpeakerPeak() {
    if (kind_ == 2 || kind_ == 3) return ReadPeak(renderMeter_.Get(), g_speakerPeak);
    return g_speakerPeak;
}

float VolumeControl::GetMicrophonePeak() {
    if (kind_ == 2 || kind_ == 3) return ReadPeak(captureMeter_.Get(), g_microphonePeak);
    return g_microphonePeak;
}

int VolumeControl::FindMixerControl(HMIXER mixer, DWORD componentType, DWORD controlType,
                                    MIXERCONTROLA* control) {
    // Looks up the line of the component type first, then asks for its one control of the control
    // type; 1 on success, 0 otherwise.
    if (!control) return 0;
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = componentType;
    if (mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(mixer), &line,
                          MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR) {
        return 0;
    }
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof *control;
    controls.pamxctrl = control;
    *control = {};
    // cbStruct is filled in before the query, since the mixer structures carry their own size.
    control->cbStruct = sizeof *control;
    return mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(mixer), &controls,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
                   MMSYSERR_NOERROR
               ? 1
               : 0;
}

bool VolumeControl::GetMixerValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD* value) {
    if (!value) return false;
    MIXERCONTROLDETAILS_UNSIGNED detail = {};
    MIXERCONTROLDETAILS details = OneChannelDetails(control, &detail);
    if (mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR) {
        return false;
    }
    *value = detail.dwValue;
    return true;
}

int VolumeControl::SetMixerValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD value) {
    MIXERCONTROLDETAILS_UNSIGNED detail = {};
    detail.dwValue = value;
    MIXERCONTROLDETAILS details = OneChannelDetails(control, &detail);
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                  MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
                   MMSYSERR_NOERROR
               ? 1
               : 0;
}

int VolumeControl::GetMixerVolume(int line) {
    MixerHandle mixer = OpenMixer();
    if (!mixer) return 0;
    // Left unset here: FindMixerControl zeroes and fills it, and on failure returns 0 before
    // anything reads it.
    MIXERCONTROLA control;
    if (!FindMixerControl(mixer.get(), ComponentTypeOfLine(line),
                          MIXERCONTROL_CONTROLTYPE_VOLUME, &control)) {
        return 0;
    }
    DWORD value = 0;
    if (!GetMixerValue(mixer.get(), control, &value)) return 0;
    // Bounds.dwMaximum is the control's top value; a maximum of 0 reads as 0 percent.
    return MixerValueToPercent(value, control.Bounds.dwMaximum);
}

int VolumeControl::SetMixerVolume(int line, int percent) {
    MixerHandle mixer = OpenMixer();
    if (!mixer) return 0;
    MIXERCONTROLA control;
    if (!FindMixerControl(mixer.get(), ComponentTypeOfLine(line),
                          MIXERCONTROL_CONTROLTYPE_VOLUME, &control)) {
        return 0;
    }
    return SetMixerValue(mixer.get(), control,
                         PercentToMixerValue(percent, control.Bounds.dwMaximum));
}

bool VolumeControl::InitCoreAudio(IMMDeviceEnumerator* enumerator) {
    // A second call finds renderVolume_ already set and does nothing.
    if (renderVolume_) return false;
    // S_FALSE (already initialised on this thread) must be balanced too;
    // RPC_E_CHANGED_MODE must not.
    comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
    // The GUID goes with each volume this object sets, so volume notifications can tell its own
    // changes from others'.
    if (FAILED(CoCreateGuid(&eventContext_))) return false;
    if (enumerator) {
        enumerator_ = enumerator;
    } else if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr,
                                       CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(enumerator_.ReleaseAndGetAddressOf())))) {
        return false;
    }

    // Each endpoint is fetched for its activation only and let go at once.
    auto activate = [this](EDataFlow flow, REFIID iid, void** out) {
        ComPtr<IMMDevice> device;
        if (FAILED(enumerator_->GetDefaultAudioEndpoint(flow, eConsole, &device))) return false;
        return SUCCEEDED(device->Activate(iid, CLSCTX_ALL, nullptr, out));
    };
    // Five activations in order; the first failure stops the rest, and those already obtained stay
    // held until ReleaseCoreAudio.
    if (!activate(eRender, __uuidof(IAudioEndpointVolume), Slot(renderVolume_))) return false;
    if (!activate(eCapture, __uuidof(IAudioEndpointVolume), Slot(captureVolume_))) return false;
    if (!activate(eRender, __uuidof(IAudioMeterInformation), Slot(renderMeter_))) return false;
    if (!activate(eCapture, __uuidof(IAudioMeterInformation), Slot(captureMeter_))) return false;
    if (!activate(eRender, __uuidof(IAudioClient), Slot(audioClient_))) return false;

    WAVEFORMATEX* rawFormat = nullptr;
    if (FAILED(audioClient_->GetMixFormat(&rawFormat))) return false;
    // GetMixFormat allocates with CoTaskMemAlloc, so the format is freed with CoTaskMemFree on
    // every return below.
    std::unique_ptr<WAVEFORMATEX, afx::CoTaskMemFreer> format(rawFormat);
    REFERENCE_TIME defaultPeriod = 0, minimumPeriod = 0;
    if (FAILED(audioClient_->GetDevicePeriod(&defaultPeriod, &minimumPeriod))) return false;
    // The client is initialised in shared mode with the device's default period as its buffer
    // duration; GetService refuses an uninitialised client.
    if (FAILED(audioClient_->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, defaultPeriod, 0,
                                        format.get(), nullptr))) {
        return false;
    }
    return SUCCEEDED(audioClient_->GetService(IID_PPV_ARGS(&simpleVolume_)));
}

int VolumeControl::ReleaseCoreAudio() {
    // Every interface is let go before CoUninitialize, so no COM object outlives the
    // initialisation it was created under; always returns 1.
    enumerator_.Reset();
    renderVolume_.Reset();
    captureVolume_.Reset();
    renderMeter_.Reset();
    captureMeter_.Reset();
    audioClient_.Reset();
    simpleVolume_.Reset();
    if (comInitialized_) {
        CoUninitialize();
        comInitialized_ = false;
    }
    return 1;
}

int VolumeControl::GetSpeakerVolumeCoreAudio(int* percent) {
    // Returns 1 even when nothing was read; percent then keeps the caller's value.
    ReadVolume(renderVolume_.Get(), percent);
    return 1;
}

int VolumeControl::GetMicrophoneVolumeCoreAudio(int* percent) {
    ReadVolume(captureVolume_.Get(), percent);
    return 1;
}

int VolumeControl::SetSpeakerVolumeCoreAudio(int percent) {
    return WriteVolume(renderVolume_.Get(), percent);
}

int VolumeControl::SetMicrophoneVolumeCoreAudio(int percent) {
    return WriteVolume(captureVolume_.Get(), percent);
}

void VolumeControl::ReadVolume(IAudioEndpointVolume* endpoint, int* percent) {
    // A missing endpoint, a null output or a failed read leaves percent untouched.
    if (!endpoint || !percent) return;
    float scalar = 0.0f;
    if (SUCCEEDED(endpoint->GetMasterVolumeLevelScalar(&scalar))) *percent = ScalarToPercent(scalar);
}

int VolumeControl::WriteVolume(IAudioEndpointVolume* endpoint, int percent) {
    if (!endpoint) return 0;
    // Clamped first: 150 becomes 1.0 and 37 becomes 0.37.
    const float scalar = static_cast<float>(ClampPercent(percent)) / 100.0f;
    return SUCCEEDED(endpoint->SetMasterVolumeLevelScalar(scalar, &eventContext_)) ? 1 : 0;
}

float VolumeControl::ReadPeak(IAudioMeterInformation* meter, float& stored) {
    float peak = 0.0f;
    // A failed read leaves stored as it was, so the last good peak is returned.
    if (meter && SUCCEEDED(meter->GetPeakValue(&peak))) stored = peak;
    return stored;
}
