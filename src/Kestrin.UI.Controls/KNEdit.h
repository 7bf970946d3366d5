// A read-only edit field in the skin's font, for showing values.
#pragma once

#include <afx/CBrush.h>
#include <afx/CEdit.h>
#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNEdit : public CEdit {
public:
    KNEdit() = default;
    ~KNEdit() override = default;

    // A visible child, 255 typed characters at most, read-only.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, const CString& text);

    void PublishProbeState(CProbeWriter& writer) override;

private:
    CBrush m_brushes[2];
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
