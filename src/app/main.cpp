#include <cstdio>

int main() {
    std::puts("RarezoRurozo: the application shell is not built yet.");
    return 0;
}
