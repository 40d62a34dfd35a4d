#include "QuickSort.h"

#include <cstdlib>
#include <utility>

int partion(int* values, int start, int end) {
    int pick = start + static_cast<int>(lrand48() % (end - start + 1));
    std::swap(values[pick], values[end]);
    int pivot = values[end];
    int left = start;
    for (int i = start; i < end; ++i) {
        if (values[i] <= pivot) std::swap(values[left++], values[i]);
    }
    std::swap(values[left], values[end]);
    return left;
}

void QuickSort(int* values, int start, int end) {
    // Recursing into the smaller part only keeps the stack shallow even for long runs of equal
    // values, which always land on one side of the pivot.
    while (start < end) {
        int middle = partion(values, start, end);
        if (middle - start < end - middle) {
            QuickSort(values, start, middle - 1);
            start = middle + 1;
        } else {
            QuickSort(values, middle + 1, end);
            end = middle - 1;
        }
    }
}
