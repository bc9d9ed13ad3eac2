// Operations that are not built yet. Each posts "not available" and answers
// its failure value, so that the program links and runs until the real
// operation replaces it here. Whoever builds an operation moves it out.
#include <string>

#include "platform/PAL_Impl.h"

namespace {

void Unavailable() {
    if (PAL_Impl* pal = PAL_Impl::Instance())
        pal->PostError("not available");
}

template <typename T>
T Unavailable(T failure) {
    Unavailable();
    return failure;
}

}  // namespace

void PAL_Impl::System_Snapshot(const char*) { Unavailable(); }
