namespace {
struct Part {
    int value = 20;
};
int Helper() { return Part().value; }
}  // namespace

int Second() { return Helper(); }
