int Broken() { return undeclaredName; }
