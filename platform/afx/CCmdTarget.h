// The base of everything that has a message map. A message map is a table of
// entries chained to the base class's table; each entry carries a small
// function that unpacks the message and calls the handler with the
// framework's usual arguments.
#pragma once

#include <afx/CObject.h>

class CCmdTarget;

// One message on its way to a handler.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

// Calls the handler; false when the handler declined (the _EX entries).
typedef bool (*AFX_PMSGHANDLER)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;      // message, or WM_REFLECT_BASE + message for reflected ones
    UINT nCode;         // control notification code (WM_COMMAND, WM_NOTIFY)
    UINT nID;           // first control or command id
    UINT nLastID;       // last id of a range
    const UINT* pnRegistered;  // for ON_REGISTERED_MESSAGE
    AFX_PMSGHANDLER pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages are looked up in the child's map at this offset.
#define WM_REFLECT_BASE 0xBC00
// The common message code of the WM_CTLCOLORxxx family.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define CN_COMMAND 0
// Not a message of its own: marks ON_REGISTERED_MESSAGE entries.
#define AFX_REGISTERED_MESSAGE 0xC000

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command or control notification through the message map.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

    // The first entry of this object's maps, walking up the chain, that takes
    // the message with this code and id.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
