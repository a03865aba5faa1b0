// Import of a Roadnet return file at scale: 10,000 orders in 500 routes, out
// of 100,000 orders, beside the floor.
#include "importar_comum.h"

int main() {
    return bench::importar::executaBench("importar-roadnet", integracao::LayoutRetorno::Roadnet);
}
