/*
 * Keeps a window's list of probe sources and writes them all as one "controls" array, each source
 * adding its own elements. DRProbeLink registers its source with the host found for a window and
 * takes it out again on Unlink, on a move to another host and on destruction.
 */
#include "Dravo.UI/DRProbeHost.h"

#include "Dravo.UI/DRControl.h"

#include <afx/CWnd.h>

#include <algorithm>

namespace Dravo {
namespace UI {

void DRProbeHost::AddProbeSource(IDRProbeSource* source) {
    // A source already listed is not added twice, so it is written once.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) {
        m_sources.push_back(source);
    }
}

void DRProbeHost::RemoveProbeSource(IDRProbeSource* source) {
    // Removes every entry of the source; one not listed leaves the list as it is.
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void DRProbeHost::PublishProbeControls(CProbeWriter& writer) const {
    writer.BeginArray("controls");
    for (const IDRProbeSource* s : m_sources) {
        s->PublishProbe(writer);
    }
    writer.EndArray();
}

// Null when the window's class does not derive from DRProbeHost.
DRProbeHost* DRProbeHost::Of(CWnd* wnd) { return dynamic_cast<DRProbeHost*>(wnd); }

void DRProbeHost::WriteControl(CProbeWriter& writer, const char* kind, const DRControl& control) {
    writer.BeginObject();
    writer.Add("kind", kind);
    writer.Add("index", control.m_index);
    writer.Add("caption", control.ProbeCaption());
    writer.Add("state", control.ProbeState());
    writer.AddRect("rect", control.m_rect);
    writer.EndObject();
}

void DRProbeLink::LinkTo(CWnd* wnd) {
    DRProbeHost* host = wnd != nullptr ? DRProbeHost::Of(wnd) : nullptr;
    // Relinking to the same host, or from no host to no host, does nothing.
    if (host == m_host) {
        return;
    }
    Unlink();
    m_host = host;
    if (m_host != nullptr) {
        m_host->AddProbeSource(m_source);
    }
}

void DRProbeLink::Unlink() {
    if (m_host != nullptr) {
        m_host->RemoveProbeSource(m_source);
        m_host = nullptr;
    }
}

}  // namespace UI
}  // namespace Dravo
