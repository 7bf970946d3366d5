// One group node of an owner-painted list.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace Data {

class KNUserTeam {
public:
    KNUserTeam() = default;
    KNUserTeam(const CString& key, const CString& name);
    KNUserTeam(const KNUserTeam&) = default;
    KNUserTeam& operator=(const KNUserTeam&) = default;
    virtual ~KNUserTeam();

    CString key;   // entries are added to the node under this key
    CString name;  // the text shown
};

}  // namespace Data
}  // namespace Kestrin
