#include "Shared.h"

namespace {
struct Part {
    int value = 2;
};
int Helper() { return Part().value; }
}  // namespace

int First() { return Base() + Helper(); }
