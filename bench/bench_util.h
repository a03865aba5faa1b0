#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A line of /proc/self/status in MiB ("VmRSS" the memory resident now,
// "VmHWM" its peak); -1 when there is none.
inline double statusMiB(const char* campo) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return -1;
    }
    const std::string prefixo = std::string(campo) + ":";
    double kib = -1;
    char linha[256];
    while (std::fgets(linha, sizeof linha, f) != nullptr) {
        if (prefixo.compare(0, prefixo.size(), linha, prefixo.size()) == 0) {
            kib = std::atof(linha + prefixo.size());
            break;
        }
    }
    std::fclose(f);
    return kib < 0 ? -1 : kib / 1024.0;
}

// Starts the peak (VmHWM) again from the memory resident now, so that the
// peak of one step is told apart from those before it; false when the
// system does not allow it. (getrusage's peak may drop with it.)
inline bool resetPeakRss() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) {
        return false;
    }
    const bool escrito = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && escrito;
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

// The closing line of a benchmark with a memory target besides its time:
// the time ratio, then the memory ratio in the same form. A missed target is
// marked MISSED on that line and makes the exit status 1, as does a run that
// `certo` says went wrong.
inline int reportWithMemory(const std::string& name, const std::string& figures, double time,
                            double floor, double target, double memory, double floorMemory,
                            double memoryTarget, bool certo = true) {
    const double ratio = floor > 0 ? time / floor : 0;
    const double memoryRatio = floorMemory > 0 ? memory / floorMemory : 0;
    const bool tempoOk = floor > 0 && ratio <= target;
    const bool memoriaOk = floorMemory > 0 && memory >= 0 && memoryRatio <= memoryTarget;
    std::printf("%s: %s ratio %.2f (target <= %.2f)%s, memory ratio %.2f (target <= %.2f)%s\n",
                name.c_str(), figures.c_str(), ratio, target, tempoOk ? "" : " MISSED", memoryRatio,
                memoryTarget, memoriaOk ? "" : " MISSED");
    return tempoOk && memoriaOk && certo ? 0 : 1;
}

}  // namespace bench
