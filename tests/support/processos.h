#pragma once
// Steps of two processes put in order through pipes, never by waiting a
// while: one process signals, the other waits for the signal.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// A one-way signal between a parent and a forked child (made before the fork).
struct Canal {
    int leitura = -1, escrita = -1;
    Canal() {
        int p[2];
        if (::pipe(p) == 0) {
            leitura = p[0];
            escrita = p[1];
        }
    }
    void sinalizar() const {
        char c = 1;
        if (::write(escrita, &c, 1) != 1) std::perror("pipe");
    }
    bool esperar() const {
        char c;
        return ::read(leitura, &c, 1) == 1;
    }
};

// Exit status of a child, -1 when it did not exit on its own.
inline int saidaDoFilho(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string lerArquivo(const std::filesystem::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
}

} // namespace testsupport
