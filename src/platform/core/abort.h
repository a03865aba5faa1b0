#pragma once

#include <exception>

namespace platform {

// The silent abort: an operation that has already told the user what to fix
// (or needs no telling) throws it to unwind; the module's guard of event
// handlers swallows it without a dialog, and commands that catch errors to
// report them let it pass in silence.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação abortada"; }
};

}  // namespace platform
