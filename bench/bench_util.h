#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The seed SQL with every `nome` (a placeholder such as ":pedidos")
// replaced by `valor`.
inline std::string substitui(std::string sql, const std::string& nome, const std::string& valor) {
    for (auto at = sql.find(nome); at != std::string::npos; at = sql.find(nome, at)) {
        sql.replace(at, nome.size(), valor);
        at += valor.size();
    }
    return sql;
}

// Best wall time of `runs` calls, in milliseconds.
inline double bestMs(int runs, const std::function<void()>& fn) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Peak resident memory of the process so far, in MiB.
inline double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A floor measured in a child process, so that its peak memory is its own:
// the child sends its figures through a pipe and ends; the parent reads them
// and takes the child's peak memory (MiB) from its resource use.
template <class T>
[[noreturn]] void enviaAoPai(int escrita, const T& dados) {
    if (write(escrita, &dados, sizeof dados) != static_cast<ssize_t>(sizeof dados)) {
        _exit(1);
    }
    _exit(0);
}

// False when the child sent nothing or did not end well.
template <class T>
bool recebeDoFilho(pid_t filho, int leitura, T& dados, double& picoMiB) {
    const bool lido = read(leitura, &dados, sizeof dados) == static_cast<ssize_t>(sizeof dados);
    if (!lido) {
        std::fprintf(stderr, "floor: the child reported nothing\n");
    }
    close(leitura);
    int estado = 0;
    rusage uso{};
    wait4(filho, &estado, 0, &uso);
    picoMiB = static_cast<double>(uso.ru_maxrss) / 1024.0;
    return lido && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// The closing line every benchmark prints; returns the exit status.
inline int report(const std::string& name, const std::string& figures, double time, double floor,
                  double target) {
    const double ratio = floor > 0 ? time / floor : 0;
    std::printf("%s: %s ratio %.2f (target <= %.2f)\n", name.c_str(), figures.c_str(), ratio,
                target);
    return 0;
}

}  // namespace bench
