// roteirizacao-ddl: writes the DDL of the ERP schemas for a database
// administrator (the build ships the PostgreSQL and Oracle scripts made by it).
#include <cstdio>
#include <cstring>
#include <string>

#include "database/schema/ddl.h"

int main(int argc, char** argv) {
    using db::schema::Target;
    const std::string which = argc == 2 ? argv[1] : "";
    Target target;
    if (which == "postgresql") target = Target::Postgres;
    else if (which == "oracle") target = Target::Oracle;
    else if (which == "embutido") target = Target::Embedded;
    else {
        std::fprintf(stderr, "uso: roteirizacao-ddl postgresql|oracle|embutido\n");
        return 2;
    }
    const std::string text = db::schema::script(target);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
