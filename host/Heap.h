#pragma once
// The C library's heap policy for a program that draws frames.

namespace host {

// Keeps freed memory in the heap for reuse instead of giving it back to the
// system: the graphics driver allocates and frees the same blocks every
// frame, and memory returned in between is faulted in again on the next
// frame, on the drawing thread. Call once at start-up; later calls do
// nothing.
void KeepHeapForReuse();

}  // namespace host
