/*
 * Checks the in-place integer sort against std::sort, then its handling of a partial range and the
 * split around a pivot that partion makes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "QuickSort.h"

TEST(QuickSort, SortsRandomArraysWithAndWithoutRepeats) {
    // A fixed seed gives the same arrays on each run, so a failure can be repeated.
    srand48(12345);
    // Range 1 makes all values equal, 3 gives -1 to 1 with many repeats, and a million gives
    // hardly any. Size 0 passes -1 as the last index.
    for (int range : {1, 3, 50, 1000000}) {
        for (int size = 0; size <= 120; ++size) {
            std::vector<int> values(static_cast<size_t>(size));
            for (int& v : values) v = static_cast<int>(lrand48() % range) - range / 2;
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            QuickSort(values.data(), 0, size - 1);
            EXPECT_EQ(values, expected) << "size " << size << ", range " << range;
        }
    }
}

TEST(QuickSort, SortsOnlyTheGivenRange) {
    std::vector<int> values = {9, 5, 3, 1, 0};
    // Both bounds are inclusive.
    QuickSort(values.data(), 1, 3);
    EXPECT_EQ(values, (std::vector<int>{9, 1, 3, 5, 0}));
}

TEST(QuickSort, PartionPlacesThePivot) {
    srand48(1);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> values = {5, 1, 5, 9, 2, 5, 7};
        // Returns the pivot's final index; values equal to the pivot belong on its left.
        int at = partion(values.data(), 0, 6);
        for (int i = 0; i < at; ++i) EXPECT_LE(values[i], values[at]);
        for (int i = at + 1; i < 7; ++i) EXPECT_GT(values[i], values[at]);
    }
}
