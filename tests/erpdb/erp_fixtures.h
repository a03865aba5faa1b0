#pragma once

#include <optional>
#include <string>

#include "pg_session.h"

namespace erpdbtest {

// The few reference rows that orders and loads need: state SP and its
// capital, companies 1 and 2, customer 1, representative 1, order category 1,
// product 1 (with family, group and material).
void insertReferenceRows(PgSession& pg);

// A new row with the next key of its sequence; returns the key.
long newReturn(PgSession& pg, int company);
long newLoad(PgSession& pg, int company, std::optional<long> returnId = std::nullopt);
long newOrder(PgSession& pg, int company, std::optional<long> load = std::nullopt,
              std::optional<int> loadingPosition = std::nullopt,
              std::optional<int> deliveryPosition = std::nullopt);
long newItem(PgSession& pg, long order);
long newLink(PgSession& pg, long returnId, long order, int loadingPosition);

// The number as text, for binding.
inline std::string txt(long n) {
    return std::to_string(n);
}

}  // namespace erpdbtest
