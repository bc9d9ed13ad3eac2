/*
 * Keeps a per-thread bit mask of sites armed to fail; AllocationAt clears the site's bit before
 * throwing, so each arming fails only once.
 */
#include "swf/AllocationSeam.h"

#include <new>

namespace swf {

namespace {
thread_local uint32_t failingSites = 0;

uint32_t SiteBit(AllocationSite site) { return 1u << static_cast<unsigned>(site); }
} // namespace

void FailNextAllocationAt(AllocationSite site) { failingSites |= SiteBit(site); }

void AllocationAt(AllocationSite site)
{
    if (!(failingSites & SiteBit(site)))
        return;
    failingSites &= ~SiteBit(site);
    throw std::bad_alloc();
}

} // namespace swf
