int Rounded(unsigned value);
int Scaled(unsigned value);

int main() { return Rounded(3) + Scaled(4); }
