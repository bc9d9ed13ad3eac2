namespace {
int Half(unsigned value) { return static_cast<int>(value / 2); }
}  // namespace

int Rounded(unsigned value) { return Half(value + 1); }
