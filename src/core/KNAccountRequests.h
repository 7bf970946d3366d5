// The account service's requests for one account: call groups (query, add,
// update, delete) and the two default groups, system messages, the contact
// download, the daily sign-in, the prepaid-card recharge and the call-quality
// report. Each blocks the calling thread until its reply
// arrives (or the transfer fails or times out) and touches no window: the
// caller hands the result on.
#pragma once

#include "core/ContactDatabase.h"
#include "core/KNAccountClient.h"
#include "data/FriendGrop.h"
#include "data/FriendGropList.h"
#include "data/SysMsg.h"

#include <afx/CString.h>

#include <windows.h>

#include <string>
#include <vector>

// What a group query brought.
struct GroupQuery {
    // The service answered with a group list, which may be empty; false when
    // the query failed (no reply, an error status, no list in the reply, or
    // one none of whose groups could be read). Only an answered empty list
    // means the account has no groups.
    bool answered = false;
    // The reply was an object without "group_list" and without "result"
    // "failed": the service says it knows no group of the account either.
    bool answeredWithoutList = false;
    Kestrin::UI::Dialogs::FriendGropList groups;
};

// How a group change ended. Only a reply that says so settles it: the service
// took the change, or said no (its "result" "failed", or a 4xx status: a
// request it did not take). Anything else, a transfer cut or timed out, a
// reply that is not JSON, a server error, leaves it open: the service may
// hold the change or not.
enum class GroupChangeOutcome { Stored, Refused, Unknown };

struct GroupChangeAnswer {
    GroupChangeOutcome outcome = GroupChangeOutcome::Unknown;
    // A refusal's "text", when the service sent one.
    CString refusal;
    // The identifier the request carried (an add's new one too).
    CString groupId;
};

// What the sign-in panel shows, and the balance when the reply brought one.
struct SignInResult {
    CString text;
    bool balanceRead = false;
    long long balanceFen = 0;
    // The service granted this sign-in.
    bool granted = false;
    // The sign-ins the account has left today, as the reply tells: the count
    // its text gives after a grant, 0 after a refusal in the service's own
    // words; -1 when the reply does not say.
    int left = -1;
};

// What a recharge brought.
struct RechargeAnswer {
    AccountRequestOutcome outcome;
    // The reply's "text" when the reply could be read; empty otherwise.
    CString text;
    // The service took the card: a whole 2xx reply with a text and no
    // "result" "failed".
    bool recharged = false;
};

// What the call-quality report tells of the call it was offered for: taken
// when the call ends, so a later call, caller or edit of the number box
// changes nothing.
struct RatedCall {
    bool incoming = false;  // an incoming call that was answered
    CString caller;         // "clgnum"
    CString called;         // "cldnum"
    CString callTime;       // "calltime": "%Y-%m-%d %H:%M", empty for an incoming call
    CString connectTime;    // "conntiontime": "%Y-%m-%d %H:%M:%S"
    int seconds = 0;        // "duration"
};

class KNAccountRequests {
public:
    static const char kContactDownloadPath[];
    static const char kGroupPath[];
    static const char kSysMsgPath[];
    static const char kSignInPath[];
    static const char kRechargePath[];
    static const char kCallQualityPath[];
    // Shown when a sign-in brought no readable reply.
    static const char kSignInFailedText[];
    // Shown for a sign-in the service granted without a text of its own.
    static const char kSignInDoneText[];

    KNAccountRequests(const KNAccountClient& client, const CString& accountNumber);

    // A set event stops a transfer under way (logout, exit).
    void SetAbortEvent(HANDLE abortEvent) { abortEvent_ = abortEvent; }
    const CString& accountNumber() const { return accountNumber_; }

    GroupQuery QueryGroups() const;
    // True only when the service took the change: false when the transfer
    // failed, the status was not 2xx or the service answered "result"
    // "failed". *answer, when given, tells a refusal from an answer that
    // never came (GroupChangeOutcome). An add gives a group without an
    // identifier a new one for the request only; the group is not changed.
    bool AddGroup(const Kestrin::UI::Dialogs::FriendGrop& group, GroupChangeAnswer* answer = nullptr) const;
    bool UpdateGroup(const Kestrin::UI::Dialogs::FriendGrop& group, GroupChangeAnswer* answer = nullptr) const;
    bool DeleteGroup(const CString& groupId, GroupChangeAnswer* answer = nullptr) const;
    // Appends the reply's messages; false when no message list came back.
    // Elements of a list with nothing readable in them are skipped (a list of
    // only such elements is no answer), here and in the other lists.
    bool QuerySysMsgs(std::vector<SysMsg>* messages) const;
    // Appends the account's contacts (an element without a name, a number or
    // a subscriber mark is skipped); false when no contact list came back.
    bool DownloadContacts(const CString& password, ContactList* contacts) const;
    SignInResult SignIn() const;
    // Puts a prepaid card's value onto a number (not necessarily the
    // account's own); the texts go as they are.
    RechargeAnswer Recharge(const CString& number, const CString& cardNumber,
                            const CString& cardPassword) const;
    // Reports a rating of 3 (smooth), 2 (fair) or 1 (no call); the reply is
    // not read.
    AccountRequestOutcome ReportCallQuality(const RatedCall& call, int quality) const;

    // The two groups every account has, made on the service when it has
    // none: "我的家人" and "我的朋友", private, with the account's number and
    // "1" or "2" as their identifiers. They are not deleted.
    static std::vector<Kestrin::UI::Dialogs::FriendGrop> DefaultGroups(const CString& account);
    // Adds both default groups; what the service answers is not read.
    void AddDefaultGroups() const;
    // A default group's identifier.
    static bool IsDefaultGroupId(const CString& groupId, const CString& account);
    // A default group by its identifier or by its name: it keeps its name.
    static bool IsDefaultGroup(const Kestrin::UI::Dialogs::FriendGrop& group, const CString& account);
    // Shown for a delete of a default group; nothing is sent.
    static const char kDefaultGroupKeptText[];

    // The bodies: compact, keys in byte order, one line feed at the end.
    static std::string RechargeBody(const CString& number, const CString& cardNumber,
                                    const CString& cardPassword);
    static std::string CallQualityReportBody(const RatedCall& call, int quality);

    // md5hex(md5hex(password)), the download's proof of the password.
    static CString ContactPin(const CString& password);
    // A new group identifier: 36 lower-case characters, or "" when the
    // system could not make one.
    static CString NewGroupId();
    // The local time as "%04d-%02d-%02d %02d:%02d:%02d".
    static CString LocalTimeText();
    // The count in a granted sign-in's text ("...还可以签到2次"); -1 without one.
    static int SignInsLeftIn(const CString& text);

private:
    // Posts the body to a path; the reply's bytes land in *reply.
    AccountRequestOutcome Post(const char* path, const std::string& body,
                               std::string* reply) const;
    bool SaveGroup(const Kestrin::UI::Dialogs::FriendGrop& group, const char* operation,
                   const CString& groupId, GroupChangeAnswer* answer) const;

    KNAccountClient client_;
    CString accountNumber_;
    HANDLE abortEvent_ = nullptr;
};
