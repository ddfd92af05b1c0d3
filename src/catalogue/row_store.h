#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_row.h"
#include "util/text_block.h"

namespace tarvix {

// Catalogue rows in file order, kept compact: a clinic's lifetime is a
// million rows, which must load in a moment and fit in little memory.
//
// The fields of the rows read from a file lie back to back in one buffer (no
// separators, no line ends) and each row is a 16-byte entry saying where. A
// row added or changed later, or one with a field too long for an entry, is
// kept whole beside the buffer. The buffer never changes once read, so a copy
// of the store (the entries and the few whole rows) is a cheap snapshot.
// Fields are handed out as views, valid until the store next changes.
class RowStore {
  public:
    std::size_t size() const { return entries().size(); }
    bool empty() const { return entries().empty(); }
    std::string_view field(std::size_t index, int column) const;
    // The buffer of the rows read from the file, and whether a row's fields
    // lie in it: a field there stays valid, whatever the store does later,
    // for as long as the buffer is held.
    const std::shared_ptr<const TextBlock>& buffer() const { return buffer_; }
    bool inBuffer(std::size_t index) const { return !isWhole(entries()[index]); }
    // A copy of one row.
    CatalogueRow operator[](std::size_t index) const;
    // The same rows, field by field.
    bool operator==(const RowStore& other) const;

    // Takes over `text`, the bytes of a catalogue file, and makes its rows
    // the store's (the rows before are dropped). Each line that is not a
    // row (see parseCatalogueLine) goes to `otherLine` before its bytes are
    // reused. Gives the number of lines read.
    int readText(TextBlock text, const std::function<void(std::string_view)>& otherLine);

    void clear();
    void append(CatalogueRow row);
    void setField(std::size_t index, int column, std::string text);
    void erase(std::size_t index);
    // The entries in a new order: entry k becomes the one at `order[k]`.
    void reorder(const std::vector<std::uint32_t>& order);

  private:
    struct Entry {
        // The offset of the first field in the buffer (low 48 bits) and the
        // size of the path above it; kWhole there: the row is whole[offset].
        std::uint64_t at = 0;
        std::uint16_t sizes[kCatalogueColumnCount - 1] = {};  // ID, start time, length, memo
    };
    static constexpr std::uint64_t kWhole = 0xFFFF;
    static constexpr int kOffsetBits = 48;
    static bool isWhole(const Entry& e) { return (e.at >> kOffsetBits) == kWhole; }
    static std::size_t offsetOf(const Entry& e) {
        return static_cast<std::size_t>(e.at & ((std::uint64_t{1} << kOffsetBits) - 1));
    }
    Entry wholeEntry(CatalogueRow row);
    const std::vector<Entry>& entries() const;
    // The entries to change, copied first if a copy of the store still
    // shares them.
    std::vector<Entry>& ownEntries();

    std::shared_ptr<const TextBlock> buffer_;
    // Shared by copies until one of them changes (a copy for the file's
    // writer or for a sort costs no copy of a million entries, 16 MB, on the
    // window's thread). Only the owner changes them, and only when no copy
    // shares them, so a copy on another thread reads them unguarded.
    std::shared_ptr<std::vector<Entry>> entries_;
    std::vector<CatalogueRow> whole_;
};

}  // namespace tarvix
