int First();
int Second();

int main() { return First() == 3 && Second() == 20 ? 0 : 1; }
