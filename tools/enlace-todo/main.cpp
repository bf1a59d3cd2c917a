// Linked with the whole of every subsystem library, so a symbol defined in
// two of them stops the build even while no program uses both.
int main() { return 0; }
