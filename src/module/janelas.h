#pragma once

namespace integracao {

class Modulo;

// Installs the module's windows on it: the workspace factory and the error
// window as the handler of every exception of an event handler.
void instalaJanelas(Modulo& modulo);

}  // namespace integracao
