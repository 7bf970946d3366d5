// Windowless controls have no window the test probe could see. A window that
// hosts them keeps this list of sources, and its probe state lists every
// control: kind, index, caption, state and rectangle.
#pragma once

#include <afx/CProbeWriter.h>

#include <vector>

class CWnd;

namespace Dravo {
namespace UI {

class DRControl;

// A collection or bar that can describe its controls.
class IDRProbeSource {
public:
    virtual void PublishProbe(CProbeWriter& writer) const = 0;

protected:
    ~IDRProbeSource() = default;
};

class DRProbeHost {
public:
    DRProbeHost() = default;
    virtual ~DRProbeHost() = default;
    DRProbeHost(const DRProbeHost&) = delete;
    DRProbeHost& operator=(const DRProbeHost&) = delete;

    void AddProbeSource(IDRProbeSource* source);
    void RemoveProbeSource(IDRProbeSource* source);
    // Writes the "controls" array of every source, in the order they came.
    void PublishProbeControls(CProbeWriter& writer) const;

    // The probe host of a window, if the window keeps one.
    static DRProbeHost* Of(CWnd* wnd);
    // One control as an element of the "controls" array.
    static void WriteControl(CProbeWriter& writer, const char* kind, const DRControl& control);

private:
    std::vector<IDRProbeSource*> m_sources;
};

// Keeps a source registered with its window's probe host for as long as
// both live; a member of each collection.
class DRProbeLink {
public:
    explicit DRProbeLink(IDRProbeSource* source) : m_source(source) {}
    ~DRProbeLink() { Unlink(); }
    DRProbeLink(const DRProbeLink&) = delete;
    DRProbeLink& operator=(const DRProbeLink&) = delete;

    // Registers with the window's host, once; a later, different window moves it.
    void LinkTo(CWnd* wnd);
    void Unlink();

private:
    IDRProbeSource* m_source;
    DRProbeHost* m_host = nullptr;
};

}  // namespace UI
}  // namespace Dravo
