// The daemon's modes arrive with the keep-awake work; until then every start is a failure.
int main() { return 1; }
