// The daily sign-ins an account has left, kept in config.ini so that a
// restart on the same day still knows them. Section "sign_in", one key per
// account; key and value are scrambled, as the saved account is.
#pragma once

#include <afx/CString.h>

class SignInCounts {
public:
    explicit SignInCounts(const char* fileName = "config.ini") : fileName_(fileName) {}

    // The count stored for the account on that day (yyyymmdd); -1 when none
    // is, or it is another day's.
    int Read(const CString& account, int day) const;
    // A negative count forgets what was stored.
    void Write(const CString& account, int day, int left) const;
    void Forget(const CString& account) const;

    static const char kSection[];

private:
    static CString Key(const CString& account);
    CString fileName_;
};
