// Links one layer whole against the layers below it alone: a call into a
// layer above leaves a symbol undefined and fails the build.
int main() { return 0; }
