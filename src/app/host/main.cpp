// erp-host: plays the ERP client that loads the plug-in.
#include <cstdio>

int main() {
    std::puts("erp-host");
    return 0;
}
