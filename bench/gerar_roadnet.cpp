// "Gerar" of the Roadnet layout (code 5) at scale: client file, order file and
// order-item file for 10,000 ticked orders of 10 items each, beside the floor.
#include "gerar_comum.h"

int main(int argc, char** argv) {
    return bench::gerar::executa("gerar-roadnet", 5, argc, argv);
}
