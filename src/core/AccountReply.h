// A reply of the account service, read with its types checked: jsoncpp throws
// when a value is read as the wrong type, and a throw on a worker thread ends
// the process. A field of another JSON type than the one asked for reads as
// missing; texts are converted from UTF-8 one by one after parsing, so that a
// GBK byte can never turn into a JSON escape.
#pragma once

#include "core/KNAccountClient.h"

#include <afx/CString.h>

#include <json/json.h>

#include <string>

class AccountReply {
public:
    // Parses the reply of a transfer; one that did not succeed (failed,
    // cut, timed out, a status other than 2xx) reads as no value.
    AccountReply(const AccountRequestOutcome& outcome, const std::string& utf8Body);

    // The reply is a JSON object (null excluded).
    bool IsObject() const { return root_.isObject(); }
    const Json::Value& Root() const { return root_; }

    // The member `key` of an object: a text (converted to GBK), "" when it is
    // missing or no text.
    static CString Text(const Json::Value& object, const char* key);
    // A number that fits an int, cut to its whole part; false when the member
    // is missing, no number or out of range.
    static bool WholeNumber(const Json::Value& object, const char* key, int* value);
    // An amount of yuan as a number, in fen rounded to the nearest; false when
    // the member is missing, no number, or too large to keep every fen.
    static bool Fen(const Json::Value& object, const char* key, long long* fen);
    // An array member, or null when it is missing or no array.
    static const Json::Value* Array(const Json::Value& object, const char* key);

private:
    Json::Value root_;
};
