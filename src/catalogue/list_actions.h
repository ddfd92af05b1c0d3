#pragma once
namespace tarvix {

// The catalogue's three lists: the whole list, the recordings of one ID, and
// the references.
enum class CatalogueListKind { All, Id, Reference };

}  // namespace tarvix
