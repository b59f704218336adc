#include "docs/purchased_list_order.h"

#include <algorithm>

void sortByLetters(std::vector<Element>& purchased) {
    std::sort(purchased.begin(), purchased.end());
}

void sortGroupsByName(std::vector<Element>& purchased) {
    auto runStart = purchased.begin();
    while (runStart != purchased.end()) {
        auto runEnd = runStart + 1;
        while (runEnd != purchased.end() && runEnd->refLetters == runStart->refLetters)
            ++runEnd;
        std::sort(runStart, runEnd, lessByName);
        runStart = runEnd;
    }
}

void mergeDuplicates(std::vector<Element>& purchased) {
    for (size_t first = 0; first < purchased.size(); ++first) {
        size_t later = first + 1;
        while (later < purchased.size()) {
            if (sameKindSameBlock(purchased[first], purchased[later])) {
                purchased[first].quantity += purchased[later].quantity;
                purchased.erase(purchased.begin() + static_cast<std::ptrdiff_t>(later));
            } else {
                ++later;
            }
        }
    }
}
