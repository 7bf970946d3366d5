// Speaker and microphone volume as a percent (0 to 100) and the two peak
// meters: through the multimedia mixer on systems before Vista, through Core
// Audio's default endpoints from Vista on. Used on the user-interface thread.
#pragma once

#include "core/AudioMeterInformation.h"

#include <windows.h>
#include <mmsystem.h>
#include <audioclient.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

// The last peaks read (0.0 to 1.0); they stay when there is nothing to read.
extern float g_speakerPeak;
extern float g_microphonePeak;

// 0: the version could not be read; 1: before Vista (the mixer); 2: 6.0 (Vista);
// 3: 6.x with a minor version above 0.
int GetWindowsKind();

class VolumeControl {
public:
    VolumeControl();
    // The seam for tests: a fixed Windows kind and, when given, the device
    // enumerator to use in place of the system's (a reference is taken).
    explicit VolumeControl(int windowsKind, IMMDeviceEnumerator* enumerator = nullptr);
    ~VolumeControl();
    VolumeControl(const VolumeControl&) = delete;
    VolumeControl& operator=(const VolumeControl&) = delete;

    // Lets go of the audio interfaces; every later call behaves as for kind 0.
    void Release();

    // A percent, or -1 when the kind takes no path; 0 when the path fails.
    int GetSpeakerVolume();
    int GetMicrophoneVolume();
    // 1 when the new volume was accepted, else 0.
    int SetSpeakerVolume(int percent);
    int SetMicrophoneVolume(int percent);
    float GetSpeakerPeak();
    float GetMicrophonePeak();
    static int MaxVolume() { return 100; }

    int windowsKind() const { return kind_; }

    // The arithmetic of both paths, open for tests.
    static int KindFromVersion(bool versionRead, DWORD major, DWORD minor);
    static int ClampPercent(int percent);
    static int ScalarToPercent(float scalar);
    static int MixerValueToPercent(DWORD value, DWORD maximum);
    static DWORD PercentToMixerValue(int percent, DWORD maximum);

private:
    enum MixerLine { kSpeakers = 0, kWaveOut = 1, kSynthesizer = 2, kMicrophone = 3 };

    // The mixer path: the mixer is opened and closed on every call.
    int GetMixerVolume(int line);
    int SetMixerVolume(int line, int percent);
    // 1 when the line of that component type has a control of that type.
    static int FindMixerControl(HMIXER mixer, DWORD componentType, DWORD controlType,
                                MIXERCONTROLA* control);
    // False when the read fails (every unsigned value is a valid reading).
    static bool GetMixerValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD* value);
    // 1 when the value was written.
    static int SetMixerValue(HMIXER mixer, const MIXERCONTROLA& control, DWORD value);

    // The Core Audio path. enumerator: the seam's, or null for the system's.
    bool InitCoreAudio(IMMDeviceEnumerator* enumerator);
    int ReleaseCoreAudio();  // always 1
    // Write the percent only when the endpoint could be read; always 1.
    int GetSpeakerVolumeCoreAudio(int* percent);
    int GetMicrophoneVolumeCoreAudio(int* percent);
    // 1 when the endpoint accepted the (clamped) value.
    int SetSpeakerVolumeCoreAudio(int percent);
    int SetMicrophoneVolumeCoreAudio(int percent);
    static void ReadVolume(IAudioEndpointVolume* endpoint, int* percent);
    int WriteVolume(IAudioEndpointVolume* endpoint, int percent);
    static float ReadPeak(IAudioMeterInformation* meter, float& stored);

    template <class T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    int kind_ = 0;
    bool comInitialized_ = false;
    GUID eventContext_ = {};
    ComPtr<IMMDeviceEnumerator> enumerator_;
    ComPtr<IAudioEndpointVolume> renderVolume_;
    ComPtr<IAudioEndpointVolume> captureVolume_;
    ComPtr<IAudioMeterInformation> renderMeter_;
    ComPtr<IAudioMeterInformation> captureMeter_;
    ComPtr<IAudioClient> audioClient_;
    ComPtr<ISimpleAudioVolume> simpleVolume_;
};
