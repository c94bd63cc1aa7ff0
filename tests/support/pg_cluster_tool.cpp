// Starts and stops the test run's PostgreSQL cluster (ctest's set-up and
// clean-up of the server flow tests):
//   pg_cluster_teste iniciar FILE   start it, install the template, write FILE
//   pg_cluster_teste parar FILE     stop it and remove its folder and FILE
#include <cstring>
#include <exception>
#include <iostream>

#include "support/pg_cluster.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "iniciar") != 0 && std::strcmp(argv[1], "parar") != 0)) {
        std::cerr << "uso: pg_cluster_teste iniciar|parar ARQUIVO\n";
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "iniciar") == 0) {
            testsupport::PgCluster::startForRun(argv[2]);
            std::cout << "PostgreSQL da execução: " << argv[2] << "\n";
        } else {
            testsupport::PgCluster::stopForRun(argv[2]);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
