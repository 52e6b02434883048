// The IDs and module codes of a roster numbered, and which ID takes which module, as the check of the
// log looks them up.
#pragma once

#include "rollcall/field_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace class_check {

struct RosterIndex {
    FieldIndex idNumbers;      // the IDs of the roster, numbered in the order they first appear
    FieldIndex moduleNumbers;  // the module codes of the roster, likewise
    // Sorted pairs of an ID number (high half) and the number of a module that one of its lines
    // holds (low half); the pairs of ID i start at firstPairOfId[i].
    std::vector<std::uint64_t> idTakesModule;
    std::vector<std::size_t> firstPairOfId;

    // Sorts the pairs of IDs and modules found on the roster and makes firstPairOfId from them.
    void indexModulesOfIds() {
        std::sort(idTakesModule.begin(), idTakesModule.end());
        idTakesModule.erase(std::unique(idTakesModule.begin(), idTakesModule.end()), idTakesModule.end());
        firstPairOfId.assign(std::size_t{idNumbers.count} + 1, 0);
        for (std::uint64_t pair : idTakesModule) ++firstPairOfId[(pair >> 32) + 1];
        for (std::size_t id = 0; id < idNumbers.count; ++id) firstPairOfId[id + 1] += firstPairOfId[id];
    }

    // Calls onPair with the ID and the module code of each pair of idTakesModule.
    template <typename OnPair>
    void forEachIdAndModule(OnPair&& onPair) const {
        for (std::uint64_t pair : idTakesModule)
            onPair(idNumbers.keys[pair >> 32], moduleNumbers.keys[static_cast<std::uint32_t>(pair)]);
    }

    // Whether a roster line with the ID numbered student holds the module numbered course among its module codes.
    bool takesModule(std::uint32_t student, std::uint32_t course) const {
        for (std::size_t k = firstPairOfId[student]; k < firstPairOfId[student + 1]; ++k)
            if (static_cast<std::uint32_t>(idTakesModule[k]) == course) return true;
        return false;
    }
};

}  // namespace class_check
