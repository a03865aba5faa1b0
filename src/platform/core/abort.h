#pragma once

namespace platform {

// The silent abort: an operation that has already told the user what to fix
// (or needs no telling) throws it to unwind; the module's guard of event
// handlers swallows it without a dialog, and commands that catch errors to
// report them let it pass in silence.
//
// It is not a std::exception on purpose: a handler of errors never takes it
// for one by accident. A place that must act on it names it in a catch of
// its own; its text is there for those that show it (the monitoring log
// writes "Operation aborted").
class Abort {
public:
    Abort() = default;
    Abort(const Abort&) = default;
    Abort& operator=(const Abort&) = default;
    virtual ~Abort() = default;
    virtual const char* what() const noexcept { return "Operação abortada"; }
};

}  // namespace platform
