#include <cstdio>

#include "commands.h"

namespace cli {

int cmdCriarBanco(const Words&) {
    std::fprintf(stderr, "not available yet\n");
    return 1;
}

} // namespace cli
