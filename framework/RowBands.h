#pragma once
// Work over the rows of a picture, split into bands that a few worker
// threads and the calling thread share. Used for per-frame pixel work that
// would otherwise hold up the frame on one core.

#include <functional>

namespace TIRQFramework {

// Runs work(firstRow, endRow) over rows [0, rows) in bands, at most
// `threads` at a time (the caller counts as one), and returns when every
// band is done. A band is never split between threads.
void ForEachRowBand(int rows, int threads, const std::function<void(int firstRow, int endRow)>& work);

// The thread count the machine offers for such work.
int RowBandThreads();

}  // namespace TIRQFramework
