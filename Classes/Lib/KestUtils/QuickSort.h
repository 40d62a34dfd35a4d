// Ascending in-place sort of a plain integer array, `start` and `end` inclusive, with a random
// pivot drawn from the game's 48-bit generator (lrand48).
#pragma once

// Sorts values[start..end]; does nothing when start >= end.
void QuickSort(int* values, int start, int end);

// Moves a random pivot of values[start..end] to its sorted place, everything less than or equal
// to it before it, and returns that place.
int partion(int* values, int start, int end);
