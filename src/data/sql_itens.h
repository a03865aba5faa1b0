#pragma once

// SQL fragments that more than one layer puts into its statements, so that
// the order lists and the loads of a return weigh an order the same way.

// Weight (kg) of item IT of product PR: an item shipped (but not by the
// box) weighs what was shipped, a unit item its units times the average
// stock weight (else the product's net weight), any other item its quantity.
#define SQL_PESO_ITEM                                                                 \
    "CASE WHEN IT.EXPEDIDO = 1 AND IT.MODO_EMBARQUE <> 'B'\n"                         \
    "     THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)\n"              \
    "     WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'\n"                                        \
    "     THEN IT.QUANTIDADE * COALESCE(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)\n" \
    "     ELSE COALESCE(IT.QUANTIDADE, 0) END"
