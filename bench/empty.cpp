// An empty C++ program: what starting any process linked with the C++
// runtime costs, the least a host program can take.
int main() { return 0; }
