/*
 * Builds a contact from name and number, optionally a type; area and pinyin stay empty.
 */
#include "data/userPhone.h"

#include <utility>

userPhone::userPhone(CString name_, CString phone_)
    : phone(std::move(phone_)), name(std::move(name_)) {}

userPhone::userPhone(CString name_, CString phone_, int type_)
    : phone(std::move(phone_)), name(std::move(name_)), type(type_) {}
