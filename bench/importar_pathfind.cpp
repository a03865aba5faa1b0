// Import of a PathFind return file at scale: 10,000 orders in 500 routes with
// toll, polyline and coordinates, out of 100,000 orders, beside the floor.
#include "importar_comum.h"

int main() {
    return bench::importar::executaBench("importar-pathfind", integracao::LayoutRetorno::PathFind);
}
