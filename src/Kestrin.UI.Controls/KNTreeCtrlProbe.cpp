// What the tree tells a probe: its records and what each row on screen shows.
#include "Kestrin.UI.Controls/KNTreeCtrl.h"

#include <afx/CProbeWriter.h>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTreeCtrl::PublishProbeState(CProbeWriter& writer) {
    writer.Add("style", m_style);
    writer.Add("conferenceRunning", m_conferenceRunning);
    writer.Add("singleHeight", m_singleHeight);
    writer.Add("groupClicks", m_groupClicks);
    writer.Add("onScreenOnly", m_onScreenOnly);
    // FirstLineInView() is written next to the raw fields so that a probe can compare the scroll
    // position with the rows array below.
    writer.Add("firstLine", FirstLineInView());
    writer.Add("items", static_cast<int>(GetCount()));
    writer.Add("filling", IsFilling());
    writer.BeginArray("records");
    // A record is written as one object in every case; a record with neither a user nor a team
    // carries only its kind and its selection.
    for (const auto& r : m_records) {
        writer.BeginObject();
        writer.Add("kind", r->kind);
        if (r->user) {
            writer.Add("number", r->user->number);
            writer.Add("name", r->user->displayName);
            writer.Add("status", r->user->statusText);
            writer.Add("team", r->user->teamKey);
            // What the list shows of the entry besides its name.
            writer.Add("entryKind", r->user->kind);
            writer.Add("caption1", r->user->caption1);
            writer.Add("caption2", r->user->caption2);
            writer.Add("caption3", r->user->caption3);
            writer.Add("caption4", r->user->caption4);
            if (m_style == ConferenceMembers) {
                static const char* const kActions[] = {"", "hangup", "call", "ringing"};
                // ConferenceAction's result picks the label by index; index 0 writes an empty
                // action.
                writer.Add("action", kActions[ConferenceAction(*r->user)]);
            }
        }
        if (r->team) {
            writer.Add("key", r->team->key);
            writer.Add("name", r->team->name);
        }
        // A record with a tree item takes the tree's own selection state; one without an item
        // counts as selected only when it is the record m_selected points to.
        writer.Add("selected", r->item != nullptr ? IsSelected(r->item) : m_selected == r.get());
        // Integral height is written only for records that have a tree item.
        if (r->item != nullptr) writer.Add("integral", GetItemIntegral(r->item));
        writer.EndObject();
    }
    writer.EndArray();
    // What each row on the screen shows, top to bottom.
    writer.BeginArray("rows");
    // The rows array is always written, but it stays empty unless the control draws the group look
    // itself.
    if (OwnsGroupLook()) {
        for (const Row& row : PlanRows()) {
            writer.BeginObject();
            writer.AddRect("rect", row.rect);
            // A row without a user record shows an empty string.
            writer.Add("shows", row.record != nullptr && row.record->user ? row.record->user->displayName : CString());
            writer.EndObject();
        }
    }
    writer.EndArray();
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
