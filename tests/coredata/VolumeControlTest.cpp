/*
 * Checks VolumeControl in two layers: table tests of its static arithmetic (version to kind, Core
 * Audio scalar to percent, mixer value to and from percent), then the controller itself. The
 * controller tests drive it through a FakeEnumerator whose render and capture endpoints hold a
 * volume scalar, a meter peak, a refuse switch and reference counts. The globals g_speakerPeak and
 * g_microphonePeak are shared with the controller: a peak getter returns the last value stored
 * there when it cannot read. Results are 1 or 0 for sets, a percent or -1 for gets.
 */
#include "core/VolumeControl.h"

#include "../support/FakeAudioDevices.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace fake_audio;

class VolumeControlTest : public testing::Test {
protected:
    void SetUp() override {
        // Zeroed before each test because the globals outlive a test and a peak getter that cannot
        // read returns them.
        g_speakerPeak = 0.0f;
        g_microphonePeak = 0.0f;
    }
};

TEST(VolumeArithmeticTest, WindowsKind) {
    // A failed version read gives kind 0 whatever the numbers; otherwise 5.x gives 1, 6.0 and 10.0
    // give 2, and 6.1 and 6.2 give 3.
    const struct {
        bool read;
        DWORD major, minor;
        int kind;
    } cases[] = {{false, 6, 1, 0}, {true, 5, 1, 1}, {true, 5, 0, 1}, {true, 6, 0, 2},
                 {true, 6, 1, 3},  {true, 6, 2, 3}, {true, 10, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeControl::KindFromVersion(c.read, c.major, c.minor), c.kind)
            << c.major << "." << c.minor;
    }
    const int kind = GetWindowsKind();
    EXPECT_TRUE(kind == 2 || kind == 3) << kind;  // Windows 7 or later
}

TEST(VolumeArithmeticTest, CoreAudioPercents) {
    // The scalar is scaled and rounded half up, then capped: 0.494 gives 49.4 and then 49, 0.495
    // gives 50, 0.005 gives 1, and 1.2 gives 100.
    const struct {
        float scalar;
        int percent;
    } reads[] = {{0.0f, 0}, {0.494f, 49}, {0.495f, 50}, {0.005f, 1}, {1.0f, 100}, {1.2f, 100}};
    for (const auto& r : reads) {
        EXPECT_EQ(VolumeControl::ScalarToPercent(r.scalar), r.percent) << r.scalar;
    }
    const struct {
        int in, out;
    } clamps[] = {{150, 100}, {-5, 0}, {0, 0}, {100, 100}, {37, 37}};
    for (const auto& c : clamps) EXPECT_EQ(VolumeControl::ClampPercent(c.in), c.out) << c.in;
}

TEST(VolumeArithmeticTest, MixerValues) {
    // The percent is truncated: 32767 * 100 / 65535 is 49.998, which gives 49. A full 32-bit range
    // still gives 100, so the product cannot overflow.
    const struct {
        DWORD value, maximum;
        int percent;
    } reads[] = {{32767, 65535, 49}, {65535, 65535, 100}, {0, 65535, 0},
                 {5, 0, 0},          // a control without a range reads 0, no division
                 {70000, 65535, 100},
                 {0xFFFFFFFFu, 0xFFFFFFFFu, 100}};
    for (const auto& r : reads) {
        EXPECT_EQ(VolumeControl::MixerValueToPercent(r.value, r.maximum), r.percent)
            << r.value << "/" << r.maximum;
    }
    // Percents are clamped to 0..100 before scaling. 50% of 65535 truncates to 32767, and a
    // maximum of 0 writes 0.
    const struct {
        int percent;
        DWORD maximum, value;
    } writes[] = {{50, 65535, 32767}, {100, 65535, 65535}, {150, 65535, 65535},
                  {-5, 65535, 0},     {50, 0, 0},          {100, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& w : writes) {
        EXPECT_EQ(VolumeControl::PercentToMixerValue(w.percent, w.maximum), w.value)
            << w.percent << "% of " << w.maximum;
    }
}

TEST_F(VolumeControlTest, CoreAudioThroughTheEndpoints) {
    FakeEnumerator devices;
    devices.render.volume.scalar = 0.494f;
    devices.capture.volume.scalar = 0.495f;
    {
        // Kind 3 reads through the fake endpoints. Out-of-range sets succeed after clamping: 150
        // stores 1.0 and -5 stores 0.0.
        VolumeControl volume(3, &devices);
        EXPECT_EQ(volume.GetSpeakerVolume(), 49);
        EXPECT_EQ(volume.GetMicrophoneVolume(), 50);
        EXPECT_EQ(volume.SetSpeakerVolume(150), 1);
        EXPECT_FLOAT_EQ(devices.render.volume.scalar, 1.0f);
        EXPECT_EQ(volume.SetMicrophoneVolume(-5), 1);
        EXPECT_FLOAT_EQ(devices.capture.volume.scalar, 0.0f);
        EXPECT_EQ(volume.SetSpeakerVolume(30), 1);
        EXPECT_EQ(volume.GetSpeakerVolume(), 30);

        // An endpoint that refuses the write makes the set return 0.
        devices.render.volume.refuse = true;
        EXPECT_EQ(volume.SetSpeakerVolume(40), 0);

        EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.0f);
        devices.render.meter.peak = 0.25f;
        devices.capture.meter.peak = 0.75f;
        EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.25f);
        EXPECT_FLOAT_EQ(volume.GetMicrophonePeak(), 0.75f);
        EXPECT_FLOAT_EQ(g_speakerPeak, 0.25f);

        // After Release the kind is 0: gets return -1 and sets return 0. The peak keeps its last
        // read value and ignores the new meter value.
        volume.Release();
        EXPECT_EQ(volume.windowsKind(), 0);
        EXPECT_EQ(volume.GetSpeakerVolume(), -1);
        EXPECT_EQ(volume.SetSpeakerVolume(50), 0);
        devices.render.meter.peak = 0.5f;
        EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.25f);  // the last value read
    }
    // Every reference the controller took, devices fetched on the way included,
    // has been given back.
    EXPECT_EQ(devices.refs.load(), 1u);
    // A count of 1 means each reference the controller added was released, leaving only the fake's
    // own.
    EXPECT_EQ(devices.render.refs.load(), 1u);
    EXPECT_EQ(devices.capture.refs.load(), 1u);
    EXPECT_EQ(devices.render.volume.refs.load(), 1u);
    EXPECT_EQ(devices.capture.meter.refs.load(), 1u);
}

// With no devices, kind 2 reports 0 rather than -1. The microphone peak falls back on the preset
// global value.
TEST_F(VolumeControlTest, WithoutDevicesGivesTheFailureValues) {
    FakeEnumerator devices;
    devices.withDevices = false;
    g_microphonePeak = 0.125f;
    VolumeControl volume(2, &devices);
    EXPECT_EQ(volume.GetSpeakerVolume(), 0);
    EXPECT_EQ(volume.GetMicrophoneVolume(), 0);
    EXPECT_EQ(volume.SetSpeakerVolume(50), 0);
    EXPECT_EQ(volume.SetMicrophoneVolume(50), 0);
    EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.0f);
    EXPECT_FLOAT_EQ(volume.GetMicrophonePeak(), 0.125f);
}

// A missing capture meter only zeroes the microphone peak; the speaker volume and speaker peak
// still read.
TEST_F(VolumeControlTest, MissingMeterKeepsTheVolumes) {
    FakeEnumerator devices;
    devices.capture.withMeter = false;
    devices.render.volume.scalar = 0.6f;
    VolumeControl volume(3, &devices);
    EXPECT_EQ(volume.GetSpeakerVolume(), 60);
    devices.render.meter.peak = 0.5f;
    EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.5f);
    EXPECT_FLOAT_EQ(volume.GetMicrophonePeak(), 0.0f);
}

TEST_F(VolumeControlTest, KindsWithoutAPath) {
    // Kinds outside 1..3 take no path, so every get returns -1 and every set returns 0.
    for (int kind : {0, 4, -1}) {
        VolumeControl volume(kind);
        EXPECT_EQ(volume.GetSpeakerVolume(), -1) << kind;
        EXPECT_EQ(volume.GetMicrophoneVolume(), -1) << kind;
        EXPECT_EQ(volume.SetSpeakerVolume(50), 0) << kind;
        EXPECT_FLOAT_EQ(volume.GetSpeakerPeak(), 0.0f) << kind;
    }
}

TEST_F(VolumeControlTest, MixerThatDoesNotOpenGivesZero) {
    // Kind 1 opens the real mixer, so this runs only on a system with none.
    if (mixerGetNumDevs() != 0) GTEST_SKIP() << "this system has a mixer";
    VolumeControl volume(1);
    EXPECT_EQ(volume.GetSpeakerVolume(), 0);
    EXPECT_EQ(volume.GetMicrophoneVolume(), 0);
    EXPECT_EQ(volume.SetSpeakerVolume(50), 0);
    EXPECT_EQ(volume.SetMicrophoneVolume(50), 0);
}

TEST_F(VolumeControlTest, SystemDevicesOrNoneConstructQuietly) {
    // The default constructor uses the system's devices, so only the ranges are checked.
    VolumeControl volume;
    const int speaker = volume.GetSpeakerVolume();
    EXPECT_GE(speaker, 0);
    EXPECT_LE(speaker, 100);
    const float peak = volume.GetSpeakerPeak();
    EXPECT_GE(peak, 0.0f);
    EXPECT_LE(peak, 1.0f);
    volume.Release();
    EXPECT_EQ(volume.GetSpeakerVolume(), -1);
}

}  // namespace
