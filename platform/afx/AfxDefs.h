// Definitions every framework header shares: the Windows headers in the form
// the program expects, and the small macros of the framework's idiom.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Function-like macros of the Windows headers that collide with member names.
#undef GetCurrentTime
#undef GetNextWindow

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif

#define AFXAPI __stdcall
#define AFX_CDECL __cdecl
#define AFX_MSG_CALL
#define afx_msg
#define AFX_INLINE inline

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((void)((f) || (AfxAssertFailed(__FILE__, __LINE__, #f), 0)))
#define VERIFY(f) ASSERT(f)
#endif
#define ASSERT_VALID(p) ((void)0)
#define ENSURE(f) ASSERT(f)
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))

// Diagnostic output goes to the debugger, as the program's own texts do.
void AFX_CDECL AfxTrace(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(gnu_printf, 1, 2)))
#endif
    ;
#define TRACE AfxTrace
#define TRACE0(s) AfxTrace("%s", s)
#define TRACE1(s, a) AfxTrace(s, a)
#define TRACE2(s, a, b) AfxTrace(s, a, b)
#define TRACE3(s, a, b, c) AfxTrace(s, a, b, c)

void AFXAPI AfxAssertFailed(const char* file, int line, const char* expression);
