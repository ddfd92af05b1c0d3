#pragma once
#include <cstdint>
#include <vector>

#include "catalogue/row_store.h"

namespace tarvix {

// The order of `rows` (file order, the bottom row of the list first) sorted
// by one column as the all list shows it: the texts compared as unsigned
// bytes (a text that is the beginning of another first), ascending or
// descending from the top, rows with equal texts in the order they were
// shown. Entry k of the result is the row that goes to place k of the file
// (see RowStore::reorder).
RowOrder sortedFileOrder(const RowStore& rows, int column, bool descending);

}  // namespace tarvix
