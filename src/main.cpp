// The kepla program. Until the shell lands it only checks that it was built.
int main() { return 0; }
