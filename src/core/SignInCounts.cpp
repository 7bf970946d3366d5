#include "core/SignInCounts.h"

#include "core/ConfigFile.h"

#include <cstdio>

const char SignInCounts::kSection[] = "sign_in";

namespace {

// Only hides the account number in the key's name; nothing reads it back.
constexpr unsigned short kKeyScramble = 0x4C17;

}  // namespace

CString SignInCounts::Key(const CString& account) { return ScrambleText(account, kKeyScramble); }

int SignInCounts::Read(const CString& account, int day) const {
    if (account.IsEmpty()) return -1;
    char buffer[kConfigValueBufferSize] = {};
    const CString value = ReadConfigValueScrambled(kSection, Key(account), buffer, fileName_);
    int storedDay = 0;
    int left = -1;
    char tail = 0;
    // "day:left" and nothing else; anything else is no count.
    if (std::sscanf(value.GetString(), "%d:%d%c", &storedDay, &left, &tail) != 2) return -1;
    if (storedDay != day || left < 0) return -1;
    return left;
}

void SignInCounts::Write(const CString& account, int day, int left) const {
    if (account.IsEmpty()) return;
    if (left < 0) {
        Forget(account);
        return;
    }
    CString value;
    value.Format("%d:%d", day, left);
    WriteConfigValueScrambled(kSection, Key(account), value, fileName_);
}

void SignInCounts::Forget(const CString& account) const {
    if (account.IsEmpty()) return;
    // A null value takes the key out of the file.
    WriteConfigValue(kSection, Key(account), nullptr, fileName_);
}
