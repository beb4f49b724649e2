#pragma once
// The five garage vehicles and who owns them. The index is the saved "Vehicle"
// value and the position in the level scene's CarActive.Car. Vehicle 0 is always
// owned; vehicles 1 to 4 once their purchase key ("R2_Buy" ... "R5_Buy") is 1.
#include "engine/io/preference_store.h"

namespace vehicles {

constexpr int kCount = 5;

// The purchase key of vehicle k (1 to 4); null for vehicle 0 and out of range.
inline const char* ownershipKey(int k) {
    static const char* const keys[] = {nullptr, "R2_Buy", "R3_Buy", "R4_Buy", "R5_Buy"};
    return k >= 1 && k < kCount ? keys[k] : nullptr;
}

// Whether vehicle k may be driven; false for an index out of range.
inline bool owned(int k) {
    if (k == 0) return true;
    const char* key = ownershipKey(k);
    return key && sc::PreferenceStore::current().getInt(key) == 1;
}

}  // namespace vehicles
