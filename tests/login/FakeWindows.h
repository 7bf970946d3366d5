// Recording stand-ins for the pages the host drives during calls, so the
// host's call states can be read back as the calls it made, in order.
#pragma once

#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallPanel.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IIncomingCallView.h"

#include <string>
#include <vector>

// Each void override appends a text form of the call to calls, arguments included, so
// SetNumberLock(true) becomes "SetNumberLock(1)". The const getters answer from the public fields
// that a test sets beforehand.
class RecordingCallPanel : public Kestrin::UI::Dialogs::ICallPanel {
public:
    void ShowCallState(const CString& text) override { Add("ShowCallState(" + std::string(text) + ")"); }
    void ShowRatingPanel() override { Add("ShowRatingPanel"); }
    void ShowCallerName(const CString& name) override { Add("ShowCallerName(" + std::string(name) + ")"); }
    void HideRatingPanel() override { Add("HideRatingPanel"); }
    void ResetCallButtons() override { Add("ResetCallButtons"); }
    void ResetCallerLine() override { Add("ResetCallerLine"); }
    void ReturnToIdle() override { Add("ReturnToIdle"); }
    void SetNumberLock(bool locked) override { Add(locked ? "SetNumberLock(1)" : "SetNumberLock(0)"); }
    // The value is also kept in ownNumber, so a test can read the last number set without parsing
    // calls.
    void SetOwnNumber(const CString& number) override {
        ownNumber = number.GetString();
        Add("SetOwnNumber(" + ownNumber + ")");
    }
    void ClearNumberBox() override { Add("ClearNumberBox"); }
    CString GetCallRecordKey() const override { return recordKey.c_str(); }
    CString GetDurationText() const override { return duration.c_str(); }
    void SetDurationText(const CString& text) override {
        duration = text.GetString();
        Add("SetDurationText(" + duration + ")");
    }
    // Only the call's name is recorded, while the text itself is kept in connectTime.
    void SetConnectTime(const CString& text) override {
        connectTime = text.GetString();
        Add("SetConnectTime");
    }
    void KeepCallSeconds(int seconds) override { Add("KeepCallSeconds(" + std::to_string(seconds) + ")"); }
    bool PlacedOnChargedRoute() const override { return charged; }
    void Repaint() override { Add("Repaint"); }

    // The calls since the last Take, joined by '|'.
    std::string Take() {
        // For calls {"Repaint", "ReturnToIdle"} the result is "Repaint|ReturnToIdle", and with no
        // calls it is empty. Clearing the list means each Take sees only what came after the
        // previous one.
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : "|") + c;
        calls.clear();
        return out;
    }

    std::vector<std::string> calls;
    // These are what GetCallRecordKey and GetDurationText return until a test changes them, or
    // until SetDurationText changes the duration.
    std::string recordKey = "2024-01-05 09:07";
    std::string duration = "00:00:00";
    std::string connectTime;
    std::string ownNumber;
    // This is the answer PlacedOnChargedRoute gives.
    bool charged = false;

private:
    void Add(const std::string& call) { calls.push_back(call); }
};

// Records calls in the same text form as RecordingCallPanel, read back and cleared by Take.
class RecordingIncomingCall : public Kestrin::UI::Dialogs::IIncomingCallView {
public:
    void SetCaller(const CString& number) override { calls.push_back("SetCaller(" + std::string(number) + ")"); }
    void ShowIncoming() override { calls.push_back("ShowIncoming"); }
    void HideIncoming() override { calls.push_back("HideIncoming"); }
    // A non-empty shownCaller is returned whatever number is asked about; otherwise the number
    // comes back unchanged.
    CString ShownCaller(const CString& number) const override {
        return shownCaller.empty() ? number : CString(shownCaller.c_str());
    }
    std::string Take() {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : "|") + c;
        calls.clear();
        return out;
    }
    std::vector<std::string> calls;
    // How the window names the caller; empty: by the number.
    std::string shownCaller;
};
