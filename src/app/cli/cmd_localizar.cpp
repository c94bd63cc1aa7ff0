#include <cstdio>

#include "commands.h"

namespace cli {

int cmdLocalizar(const Words&) {
    std::fprintf(stderr, "not available yet\n");
    return 1;
}

} // namespace cli
