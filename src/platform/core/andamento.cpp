/*
 * Keeps a run's counters and clock in atomics and turns the first Ctrl-C into a request to stop.
 * One process-wide pointer tells the signal handler which run to ask, so the guard sets it before
 * installing the handler and clears it only after putting the old handler back.
 */
#include "platform/core/andamento.h"

#include <csignal>

namespace platform {

namespace {
// The run a Ctrl-C stops; read by the handler, so a lock-free pointer.
std::atomic<Andamento*> g_sigint{nullptr};

extern "C" void aoSigint(int sinal) {
    Andamento* a = g_sigint.load();
    if (a == nullptr || a->cancelado()) {
        // Second Ctrl-C (or none to stop): end as the default would.
        std::signal(sinal, SIG_DFL);
        std::raise(sinal);
        return;
    }
    a->pedeCancelamento();
}
}  // namespace

void Andamento::inicia(int total) {
    feitos_.store(0);
    total_.store(total);
    cancelado_.store(false);
    inicio_.store(Relogio::now().time_since_epoch().count());
}

double Andamento::decorrido() const {
    const Relogio::duration d =
        Relogio::now().time_since_epoch() - Relogio::duration(inicio_.load());
    return std::chrono::duration<double>(d).count();
}

CancelaNoSigint::CancelaNoSigint(Andamento& andamento) {
    g_sigint.store(&andamento);
    anterior_ = std::signal(SIGINT, aoSigint);
}

CancelaNoSigint::~CancelaNoSigint() {
    // When installing the handler failed there is nothing to put back, so the default stands in.
    std::signal(SIGINT, anterior_ == SIG_ERR ? SIG_DFL : anterior_);
    g_sigint.store(nullptr);
}

std::string formataDecorrido(double segundos) {
    // Negative input counts as zero and fractions are cut: 3725.9 gives "1:02:05" and 65 gives
    // "01:05".
    const long total = segundos < 0 ? 0 : static_cast<long>(segundos);
    const long h = total / 3600;
    const auto doisDigitos = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string t = doisDigitos((total / 60) % 60) + ":" + doisDigitos(total % 60);
    return h > 0 ? std::to_string(h) + ":" + t : t;
}

}  // namespace platform
