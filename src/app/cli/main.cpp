#include <cstdio>

int main() {
    std::puts("roteirizacao");
    return 0;
}
