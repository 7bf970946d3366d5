#include "core/AccountReply.h"

#include "base/TextConversion.h"

#include <climits>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// Ten thousand billion yuan: far above any balance, and a double still holds
// each fen of it.
constexpr long long kLargestYuan = 10000000000000LL;

}  // namespace

AccountReply::AccountReply(const AccountRequestOutcome& outcome, const std::string& utf8Body) {
    if (!outcome.Succeeded() || utf8Body.empty()) return;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // A text that starts like JSON and goes on with something else is no reply.
    builder["failIfExtra"] = true;
    // The service's replies nest a few levels; anything far deeper is no reply
    // and should not walk the worker thread's stack.
    builder["stackLimit"] = 100;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    const char* begin = utf8Body.data();
    // The reader throws rather than fails on some texts (nesting past the
    // limit); those read as no JSON, like any other unreadable text.
    try {
        if (reader->parse(begin, begin + utf8Body.size(), &value, &errors)) root_ = std::move(value);
    } catch (const std::exception&) {
    }
}

CString AccountReply::Text(const Json::Value& object, const char* key) {
    if (!object.isObject()) return CString();
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || !member->isString()) return CString();
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!member->getString(&begin, &end) || begin == end) return CString();
    return CString(Utf8ToAnsi(begin, static_cast<int>(end - begin)).c_str());
}

bool AccountReply::WholeNumber(const Json::Value& object, const char* key, int* value) {
    if (!object.isObject()) return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    // isNumeric counts true and false as numbers.
    if (member == nullptr || member->isBool() || !member->isNumeric()) return false;
    if (member->isInt()) {
        *value = member->asInt();
        return true;
    }
    const double d = member->asDouble();
    if (!(d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)) {
        return false;
    }
    *value = static_cast<int>(d);  // "%d" of the whole part
    return true;
}

bool AccountReply::Fen(const Json::Value& object, const char* key, long long* fen) {
    if (!object.isObject()) return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || member->isBool() || !member->isNumeric()) return false;
    if (member->isInt64()) {
        const long long yuan = member->asInt64();
        if (yuan > kLargestYuan || yuan < -kLargestYuan) return false;
        *fen = yuan * 100;
        return true;
    }
    // A double carries every fen only below about 2^53 fen; NaN fails here too.
    const double yuan = member->asDouble();
    if (!(yuan <= static_cast<double>(kLargestYuan) && yuan >= -static_cast<double>(kLargestYuan))) return false;
    *fen = std::llround(yuan * 100.0);
    return true;
}

const Json::Value* AccountReply::Array(const Json::Value& object, const char* key) {
    if (!object.isObject()) return nullptr;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    return member != nullptr && member->isArray() ? member : nullptr;
}
