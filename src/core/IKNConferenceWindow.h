// What the conference client tells the conference window, which implements
// this. The client makes these calls on the user-interface thread only, in
// the order its messages arrived.
#pragma once

#include "base/ReceiverLink.h"

#include <afx/CString.h>

class IKNConferenceWindow {
public:
    virtual ~IKNConferenceWindow() = default;
    // A text for the status line, hidden again after `seconds`: a refused
    // start, or "群呼连接已断开" when the connection of a conference is lost.
    virtual void ShowStatus(CString text, int seconds) = 0;
    // The conference is over: the service stopped it or refused its start, or
    // its connection was lost (then always after that ShowStatus).
    virtual void OnConferenceEnded() = 0;
    // A member's state, 0 to 16, as the service reported it.
    virtual void SetMemberStatus(const char* number, int status) = 0;

    // The client's reports reach the window through its link, which ends with it.
    ReceiverLink<IKNConferenceWindow>& ConferenceLink() { return m_conferenceLink; }

private:
    ReceiverLink<IKNConferenceWindow> m_conferenceLink{this};
};
