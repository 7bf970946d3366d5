/*
 * Backs the TRACE and ASSERT macros: trace text goes to the debugger, and a failed assertion goes
 * to stderr and then abort.
 */
#include <afx/AfxDefs.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void AFX_CDECL AfxTrace(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text longer than 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
}

void AFXAPI AfxAssertFailed(const char* file, int line, const char* expression) {
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}
