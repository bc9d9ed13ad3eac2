namespace {
int Half(int value) { return value >> 1; }
}  // namespace

int Scaled(unsigned value) { return Half(value); }
