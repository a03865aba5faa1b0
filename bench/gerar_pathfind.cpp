// "Gerar" of the PathFind layout (code 3) at scale: client, product and order
// files for 10,000 ticked orders of 10 items each, beside the floor.
#include "gerar_comum.h"

int main(int argc, char** argv) {
    return bench::gerar::executa("gerar-pathfind", 3, argc, argv);
}
