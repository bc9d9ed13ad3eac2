#include "host/Heap.h"

#include <malloc.h>

namespace host {

void KeepHeapForReuse() {
    static const bool applied = [] {
        // Blocks below 4 MB come from the heap rather than from their own
        // mappings (which are unmapped when freed), and the heap's top is
        // trimmed only when 64 MB lie unused there.
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)applied;
}

}  // namespace host
