#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace platform {

// How far a long run over many items (orders, routes, customers) got, and
// whether the planner asked it to stop. The run counts what it finished and
// asks cancelado() between items: a stop takes effect after the current item,
// so that what passed is kept whole and the next run resumes from there. Any
// thread may ask for the stop (a button, SIGINT); the counters are read by the
// window that shows them.
class Andamento {
public:
    using Relogio = std::chrono::steady_clock;

    // A new run of `total` items: nothing done, no stop asked, the clock
    // starts now.
    void inicia(int total);
    void defineTotal(int total) { total_.store(total); }
    void avanca(int n = 1) { feitos_.fetch_add(n); }
    int feitos() const { return feitos_.load(); }
    int total() const { return total_.load(); }
    // Seconds since inicia().
    double decorrido() const;

    // Safe from a signal handler (a lock-free flag).
    void pedeCancelamento() noexcept { cancelado_.store(true); }
    bool cancelado() const noexcept { return cancelado_.load(); }

private:
    std::atomic<int> feitos_{0};
    std::atomic<int> total_{0};
    std::atomic<bool> cancelado_{false};
    std::atomic<Relogio::rep> inicio_{Relogio::now().time_since_epoch().count()};
};
static_assert(std::atomic<bool>::is_always_lock_free);

// What shows a run's counters: the window's strip (PainelAndamento), the
// command line, or nothing. Calls come from the thread of the run.
class VistaAndamento {
public:
    virtual ~VistaAndamento() = default;
    virtual void acompanha(Andamento& andamento) = 0;
    // Between items and while the run waits: shows the counters now.
    virtual void atualiza() = 0;
    virtual void encerra() = 0;
};

// While one lives, Ctrl-C (SIGINT) asks its run to stop instead of ending the
// process; a second Ctrl-C ends the process as usual. The previous handler is
// put back when it goes. One at a time.
class CancelaNoSigint {
public:
    explicit CancelaNoSigint(Andamento& andamento);
    ~CancelaNoSigint();
    CancelaNoSigint(const CancelaNoSigint&) = delete;
    CancelaNoSigint& operator=(const CancelaNoSigint&) = delete;

private:
    void (*anterior_)(int) = nullptr;
};

// "mm:ss" (or "h:mm:ss" from an hour on) of a number of seconds.
std::string formataDecorrido(double segundos);

}  // namespace platform
