/*
 * Builds a group node from the key its entries are added under and its shown name.
 */
#include "data/KNUserTeam.h"

namespace Kestrin {
namespace Data {

KNUserTeam::KNUserTeam(const CString& key_, const CString& name_) : key(key_), name(name_) {}

KNUserTeam::~KNUserTeam() = default;

}  // namespace Data
}  // namespace Kestrin
