/*
 * Builds the account service's request bodies, posts each one through the client with the abort
 * event, and reads the replies into plain result structures. Every request goes through Post. The
 * group and system-message requests wrap one context object in an array with an operation name
 * through ContextBody; the contact download and the sign-in send flat objects. List readers skip
 * elements with nothing readable in them, and ReadAny turns a non-empty list from which nothing
 * was taken into a failure. Group changes end in Accepted, which tells a stored change from a
 * refusal and from an outcome left unknown.
 */
#include "core/KNAccountRequests.h"

#include "core/AccountReply.h"
#include "base/MD5.h"

#include <afx/IClock.h>
#include <afx/IGuidSource.h>

#include <json/json.h>

#include <initializer_list>
#include <memory>
#include <rpc.h>

using Kestrin::UI::Dialogs::FriendGrop;

namespace {

// Most bodies pass their texts through here. RechargeBody does not, and sends its texts
// unconverted.
Json::Value Utf8(const CString& text) { return Json::Value(AnsiToUtf8Static(text)); }

// Compact, keys in byte order, one line feed at the end: the form the
// service's other clients send.
std::string WriteBody(const Json::Value& value) {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    // FastWriter adds no indentation. Its deprecation warning is silenced above for GCC only.
    Json::FastWriter writer;
    return writer.write(value);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// {"context":[object],"oper_type":operation}
std::string ContextBody(const Json::Value& context, const char* operation) {
    // For a context {"user_number":"8001"} and "query", the body is
    // {"context":[{"user_number":"8001"}],"oper_type":"query"} followed by a line feed.
    Json::Value body(Json::objectValue);
    body["context"] = Json::Value(Json::arrayValue);
    body["context"].append(context);
    body["oper_type"] = operation;
    return WriteBody(body);
}

// A change the service answered and did not refuse. A reply that cannot be
// read confirms nothing, and denies nothing either: the service may have
// taken the change before the answer was lost.
bool Accepted(const AccountRequestOutcome& outcome, const std::string& reply, const CString& groupId,
              GroupChangeAnswer* answer) {
    // The outcome starts as Unknown and moves only for an object reply or for a completed transfer
    // with a 4xx status. A 5xx status or a cut transfer stays Unknown.
    GroupChangeAnswer told;
    told.groupId = groupId;
    const AccountReply read(outcome, reply);
    if (read.IsObject()) {
        // Only the exact text "failed" refuses. Any other result, or no result at all, in an
        // object reply counts as Stored.
        const bool refused = AccountReply::Text(read.Root(), "result") == "failed";
        told.outcome = refused ? GroupChangeOutcome::Refused : GroupChangeOutcome::Stored;
        if (refused) told.refusal = AccountReply::Text(read.Root(), "text");
    } else if (outcome.curlCode == 0 && outcome.httpStatus >= 400 && outcome.httpStatus < 500) {
        // The service turned the request away before taking it.
        told.outcome = GroupChangeOutcome::Refused;
    }
    const bool stored = told.outcome == GroupChangeOutcome::Stored;
    // When given, *answer is overwritten whatever the outcome, so a value the caller held before
    // is lost.
    if (answer != nullptr) *answer = told;
    return stored;
}

// An element none of whose texts can be read carries nothing: it is skipped,
// as a field of another type reads as missing.
bool HasAnyText(const Json::Value& item, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // find takes the key's begin and end pointers. A member of another type counts the same as
        // an absent one.
        const Json::Value* member = item.find(key, key + std::char_traits<char>::length(key));
        if (member != nullptr && member->isString()) return true;
    }
    return false;
}

// A list that had elements of which none could be read is a garbled reply,
// not an empty list.
bool ReadAny(const Json::Value& list, size_t taken) { return list.empty() || taken > 0; }

}  // namespace

// Post joins each path to the service's address through client_.FormatUrl.
const char KNAccountRequests::kContactDownloadPath[] = "/Application/contact/download.do";
const char KNAccountRequests::kGroupPath[] = "/Application/vonari/confgroup.jsp";
const char KNAccountRequests::kSysMsgPath[] = "/Application/vonari/sysmsg.jsp";
const char KNAccountRequests::kSignInPath[] = "/Application/sign.do";
const char KNAccountRequests::kSignInFailedText[] = "签到失败，请稍候再试！";
const char KNAccountRequests::kSignInDoneText[] = "签到成功！";
const char KNAccountRequests::kRechargePath[] = "/user/user/recharge/recharge.jsp";
const char KNAccountRequests::kCallQualityPath[] = "/Application/vonari/cq.jsp";
const char KNAccountRequests::kDefaultGroupKeptText[] = "默认分组不能删除";

KNAccountRequests::KNAccountRequests(const KNAccountClient& client, const CString& accountNumber)
    : client_(client), accountNumber_(accountNumber) {}

AccountRequestOutcome KNAccountRequests::Post(const char* path, const std::string& body,
                                              std::string* reply) const {
    // abortEvent_ stays null until SetAbortEvent is called, and it goes with every post.
    return client_.PostRequest(client_.FormatUrl(path), body.c_str(), reply, abortEvent_);
}

GroupQuery KNAccountRequests::QueryGroups() const {
    Json::Value context(Json::objectValue);
    context["user_number"] = Utf8(accountNumber_);
    std::string reply;
    const AccountRequestOutcome outcome = Post(kGroupPath, ContextBody(context, "query"), &reply);

    GroupQuery query;
    const AccountReply read(outcome, reply);
    const Json::Value* list = AccountReply::Array(read.Root(), "group_list");
    // A reply that is an object and lacks the key entirely, and is not refused, sets
    // answeredWithoutList. A "group_list" of another type leaves both flags false.
    if (list == nullptr) {
        query.answeredWithoutList = read.IsObject() && !read.Root().isMember("group_list") &&
                                    AccountReply::Text(read.Root(), "result") != "failed";
        return query;
    }
    for (const Json::Value& item : *list) {
        if (!item.isObject() ||
            !HasAnyText(item, {"group_name", "group_type", "group_id", "update_time"})) {
            continue;
        }
        // The group stays held by the unique_ptr until groups.Add takes it, so a throw while it is
        // being filled frees it.
        std::unique_ptr<FriendGrop> group(new FriendGrop);
        group->group_name = AccountReply::Text(item, "group_name");
        group->group_type = AccountReply::Text(item, "group_type");
        group->group_id = AccountReply::Text(item, "group_id");
        group->update_time = AccountReply::Text(item, "update_time");
        if (const Json::Value* members = AccountReply::Array(item, "member")) {
            for (const Json::Value& m : *members) {
                if (!m.isObject() || !HasAnyText(m, {"phone", "name"})) continue;
                std::unique_ptr<userPhone> member(
                    new userPhone(AccountReply::Text(m, "name"), AccountReply::Text(m, "phone")));
                group->members.push_back(member.get());
                // The release comes after push_back: if push_back throws, the unique_ptr still
                // frees the member.
                member.release();
            }
        }
        query.groups.Add(group.release());
    }
    // An empty list gives true. Three elements with one readable gives true. Three elements with
    // none readable gives false.
    query.answered = ReadAny(*list, query.groups.size());
    return query;
}

// When NewGroupId fails it returns an empty string, and the add then goes out with an empty
// "group_id".
bool KNAccountRequests::AddGroup(const FriendGrop& group, GroupChangeAnswer* answer) const {
    // Made on every add, used only for a group without an identifier.
    const CString newId = NewGroupId();
    return SaveGroup(group, "add", group.group_id.IsEmpty() ? newId : group.group_id, answer);
}

bool KNAccountRequests::UpdateGroup(const FriendGrop& group, GroupChangeAnswer* answer) const {
    return SaveGroup(group, "update", group.group_id, answer);
}

bool KNAccountRequests::SaveGroup(const FriendGrop& group, const char* operation,
                                  const CString& groupId, GroupChangeAnswer* answer) const {
    Json::Value context(Json::objectValue);
    context["group_id"] = Utf8(groupId);
    context["user_number"] = Utf8(accountNumber_);
    context["group_name"] = Utf8(group.group_name);
    context["group_type"] = Utf8(group.group_type);
    // This is the clock at send time, not the group's own update_time field.
    context["update_time"] = Utf8(LocalTimeText());
    Json::Value members(Json::arrayValue);
    for (const userPhone* member : group.members) {
        // Null entries in the member list are skipped rather than sent.
        if (member == nullptr) continue;
        Json::Value m(Json::objectValue);
        m["phone"] = Utf8(member->phone);
        m["name"] = Utf8(member->name);
        members.append(m);
    }
    // The member list goes out even when it has no entries, as [].
    context["member"] = members;
    std::string reply;
    const AccountRequestOutcome outcome = Post(kGroupPath, ContextBody(context, operation), &reply);
    // The identifier passed here is the one actually sent, so the answer reports the new
    // identifier of an add.
    return Accepted(outcome, reply, groupId, answer);
}

bool KNAccountRequests::DeleteGroup(const CString& groupId, GroupChangeAnswer* answer) const {
    Json::Value context(Json::objectValue);
    context["user_number"] = Utf8(accountNumber_);
    context["group_id"] = Utf8(groupId);
    std::string reply;
    const AccountRequestOutcome outcome =
        Post(kGroupPath, ContextBody(context, "delete"), &reply);
    return Accepted(outcome, reply, groupId, answer);
}

bool KNAccountRequests::QuerySysMsgs(std::vector<SysMsg>* messages) const {
    Json::Value context(Json::objectValue);
    context["user_number"] = Utf8(accountNumber_);
    std::string reply;
    const AccountRequestOutcome outcome =
        Post(kSysMsgPath, ContextBody(context, "query"), &reply);

    const AccountReply read(outcome, reply);
    const Json::Value* list = AccountReply::Array(read.Root(), "msg_list");
    // When no list arrives, *messages is left as it was. It is appended to and never cleared.
    if (list == nullptr) return false;
    size_t taken = 0;
    for (const Json::Value& item : *list) {
        if (!item.isObject() || !HasAnyText(item, {"publish_time", "msg_body"})) continue;
        messages->emplace_back(AccountReply::Text(item, "msg_body"),
                               AccountReply::Text(item, "publish_time"));
        ++taken;
    }
    return ReadAny(*list, taken);
}

bool KNAccountRequests::DownloadContacts(const CString& password, ContactList* contacts) const {
    Json::Value body(Json::objectValue);
    body["user_number"] = Utf8(accountNumber_);
    // The password itself never goes out; only its doubled digest is sent, as "pin".
    body["pin"] = Utf8(ContactPin(password));
    std::string reply;
    const AccountRequestOutcome outcome = Post(kContactDownloadPath, WriteBody(body), &reply);

    const AccountReply read(outcome, reply);
    const Json::Value* list = AccountReply::Array(read.Root(), "contact_list");
    if (list == nullptr) return false;
    size_t taken = 0;
    for (const Json::Value& item : *list) {
        if (!item.isObject()) continue;
        // "name" + 4 points at the literal's end, which is the end bound find expects.
        const Json::Value* name = item.find("name", "name" + 4);
        const Json::Value* number = item.find("number", "number" + 6);
        int isvnuser = 0;
        // This is stricter than the other lists: a contact needs both texts and an integral
        // "isvnuser", and lacking any of them drops it.
        if (name == nullptr || !name->isString() || number == nullptr || !number->isString() ||
            !AccountReply::WholeNumber(item, "isvnuser", &isvnuser)) {
            continue;
        }
        contacts->push_back(std::unique_ptr<userPhone>(new userPhone(
            AccountReply::Text(item, "name"), AccountReply::Text(item, "number"), isvnuser)));
        ++taken;
    }
    return ReadAny(*list, taken);
}

int KNAccountRequests::SignInsLeftIn(const CString& text) {
    static const char kCount[] = "可以签到";
    const int at = text.Find(kCount);
    if (at < 0) return -1;
    // sizeof counts the terminating zero, hence the minus one. Offsets are byte offsets into the
    // CString.
    int from = at + static_cast<int>(sizeof kCount) - 1;
    int left = 0;
    int digits = 0;
    // At most four digits are read. For "…可以签到12345次" the loop reads 1234, the next bytes are "5"
    // and not the measure word, and the result is -1.
    for (; from < text.GetLength() && text[from] >= '0' && text[from] <= '9' && digits < 4; ++from, ++digits) {
        left = left * 10 + (text[from] - '0');
    }
    // A count that is followed by its measure word, nothing else.
    if (digits == 0 || text.Mid(from, 2) != "次") return -1;
    return left;
}

SignInResult KNAccountRequests::SignIn() const {
    Json::Value body(Json::objectValue);
    body["user_number"] = Utf8(accountNumber_);
    std::string reply;
    const AccountRequestOutcome outcome = Post(kSignInPath, WriteBody(body), &reply);

    SignInResult result;
    // A refusal may come with an error status and still say why in its body:
    // a whole transfer is read whatever its status, but never as a success.
    const bool refusedByStatus = outcome.curlCode == 0 && !outcome.Succeeded();
    // The copy with status 200 lets AccountReply read the body of a completed transfer that came
    // back with an error status. refusedByStatus keeps that reply from ever being granted.
    AccountRequestOutcome whole = outcome;
    if (refusedByStatus) whole.httpStatus = 200;
    const AccountReply read(whole, reply);
    if (!read.IsObject()) {
        result.text = kSignInFailedText;
        return result;
    }
    const Json::Value& root = read.Root();
    const CString answer = AccountReply::Text(root, "result");
    const bool refused = refusedByStatus || answer == "failed";
    if (!refused) {
        // The balance is read only when the reply is not a refusal, so a refusal's balance leaves
        // balanceRead false.
        result.balanceRead = AccountReply::Fen(root, "balance", &result.balanceFen);
    }
    // An object reply with neither a balance nor a result is not a refusal, yet it grants nothing.
    result.granted = !refused && (result.balanceRead || !answer.IsEmpty());
    result.text = AccountReply::Text(root, "text");
    if (result.text.IsEmpty()) {
        // Without words of the service's own, the outcome itself is told.
        result.text = result.granted ? kSignInDoneText : kSignInFailedText;
    }
    // The service says no to a day's sign-in once the day's are used up.
    if (answer == "failed") {
        // Only a "failed" result sets 0. A refusal by status alone leaves left at -1.
        result.left = 0;
    } else if (result.granted) {
        // When the service sent no text of its own, this parses kSignInDoneText, which carries no
        // count, so left is -1.
        result.left = SignInsLeftIn(result.text);
    }
    return result;
}

std::string KNAccountRequests::RechargeBody(const CString& number, const CString& cardNumber,
                                            const CString& cardPassword) {
    Json::Value card(Json::objectValue);
    card["cardnumber"] = cardNumber.GetString();
    card["cardpassword"] = cardPassword.GetString();
    card["telnumber"] = number.GetString();
    Json::Value body(Json::objectValue);
    body["context"] = Json::Value(Json::arrayValue);
    body["context"].append(card);
    // Unlike ContextBody, this body carries "rechargetype" instead of "oper_type".
    body["rechargetype"] = "normal";
    return WriteBody(body);
}

RechargeAnswer KNAccountRequests::Recharge(const CString& number, const CString& cardNumber,
                                           const CString& cardPassword) const {
    std::string reply;
    RechargeAnswer answer;
    // The transport outcome is kept in the answer, so the caller sees it even when the reply is
    // unreadable.
    answer.outcome = Post(kRechargePath, RechargeBody(number, cardNumber, cardPassword), &reply);
    const AccountReply read(answer.outcome, reply);
    if (read.IsObject()) {
        answer.text = AccountReply::Text(read.Root(), "text");
        // An object reply is not enough: the transfer must also have succeeded, and the text must
        // not be empty.
        answer.recharged = answer.outcome.Succeeded() && !answer.text.IsEmpty() &&
                           AccountReply::Text(read.Root(), "result") != "failed";
    }
    return answer;
}

std::string KNAccountRequests::CallQualityReportBody(const RatedCall& call, int quality) {
    // jsoncpp keeps an object's members in name order: "calltime" first,
    // "type" last. "conntiontime" is the service's own spelling.
    const int type = call.incoming ? 2 : 1;
    Json::Value report(Json::objectValue);
    report["clgnum"] = AnsiToUtf8Static(call.caller);
    report["cldnum"] = AnsiToUtf8Static(call.called);
    report["calltime"] = call.incoming ? std::string() : AnsiToUtf8Static(call.callTime);
    report["calltype"] = type;
    report["type"] = type;
    report["duration"] = call.seconds;
    report["conntiontime"] = AnsiToUtf8Static(call.connectTime);
    report["nettype"] = "wifi";
    report["quality"] = quality;
    report["context"] = "just feedback";
    report["timezone"] = "Asia/Shanghai";
    return WriteBody(report);
}

AccountRequestOutcome KNAccountRequests::ReportCallQuality(const RatedCall& call, int quality) const {
    std::string reply;
    // The reply is collected only because Post requires somewhere to put it.
    return Post(kCallQualityPath, CallQualityReportBody(call, quality), &reply);
}

std::vector<FriendGrop> KNAccountRequests::DefaultGroups(const CString& account) {
    std::vector<FriendGrop> groups(2);
    groups[0].group_name = "我的家人";
    // For the account "8001" the identifiers are "80011" and "80012".
    groups[0].group_id = account + "1";
    groups[1].group_name = "我的朋友";
    groups[1].group_id = account + "2";
    for (FriendGrop& group : groups) group.group_type = "private";
    return groups;
}

void KNAccountRequests::AddDefaultGroups() const {
    // Each default group already carries an identifier, so AddGroup sends it and drops its new
    // one. The answers are discarded.
    for (const FriendGrop& group : DefaultGroups(accountNumber_)) AddGroup(group);
}

bool KNAccountRequests::IsDefaultGroupId(const CString& groupId, const CString& account) {
    // With an empty account, this matches the plain identifiers "1" and "2".
    return groupId == account + "1" || groupId == account + "2";
}

bool KNAccountRequests::IsDefaultGroup(const FriendGrop& group, const CString& account) {
    for (const FriendGrop& known : DefaultGroups(account)) {
        if (group.group_name == known.group_name) return true;
    }
    // A name match needs no account. The identifier match is skipped for an empty account, so the
    // groups "1" and "2" are not taken for defaults then.
    return !account.IsEmpty() && IsDefaultGroupId(group.group_id, account);
}

CString KNAccountRequests::ContactPin(const CString& password) {
    MD5 md5;
    md5.Update(password);
    const CString first = md5.ToString();
    // Init resets the digest, so the second digest covers only the hex text of the first.
    md5.Init();
    md5.Update(first);
    return md5.ToString();
}

CString KNAccountRequests::NewGroupId() {
    UUID uuid{};
    AfxUuidCreateSequential(&uuid);
    RPC_CSTR text = nullptr;
    // When the call fails, or gives no text, the result is an empty identifier.
    if (UuidToStringA(&uuid, &text) != RPC_S_OK || text == nullptr) return CString();
    const CString id(reinterpret_cast<const char*>(text));
    // The text from UuidToStringA is copied into the CString first and freed afterwards.
    RpcStringFreeA(&text);
    return id;
}

CString KNAccountRequests::LocalTimeText() {
    SYSTEMTIME now{};
    AfxGetLocalTime(&now);
    CString text;
    // The values are zero-padded, so a month of 3 is written as 03 and a minute of 7 as 07.
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
    return text;
}
