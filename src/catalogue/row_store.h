#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_row.h"
#include "util/large_block_allocator.h"
#include "util/text_block.h"

namespace tarvix {

// A new order of rows: place k takes the row at order[k].
using RowOrder = std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>>;

// Catalogue rows in file order, kept compact: a clinic's lifetime is a
// million rows, which must load in a moment and fit in little memory.
//
// The fields of the rows read from a file lie back to back in one buffer (no
// separators, no line ends) and each row is a 16-byte entry saying where. A
// path is kept in pieces: its folder once for all the rows in it, and of its
// file name only what the row's ID and start time do not already say (a
// recording's name is the ID, the start time's digits and the seconds). That
// is half of a recording's line. A row added or changed later, or one with a
// field too long for an entry, is kept whole beside the buffer. The buffer
// and the folders never change once read, so a copy of the store (the
// entries and the few whole rows) is a cheap snapshot.
class RowStore {
  public:
    std::size_t size() const { return entries().size(); }
    bool empty() const { return entries().empty(); }
    // Column `column` of row `index`, valid until the store next changes.
    // The ID, the start time, the length and the memo are views of the
    // store's own text; a path is put together in `room`, so its view also
    // lasts only until `room` is used again.
    std::string_view field(std::size_t index, int column, std::string& room) const;
    // A copy of one row.
    CatalogueRow operator[](std::size_t index) const;
    // The same rows, field by field.
    bool operator==(const RowStore& other) const;
    // The rows `indices`, in that order, sharing this store's text.
    RowStore subset(const std::vector<std::size_t>& indices) const;

    // Takes over `text`, the bytes of a catalogue file, and makes its rows
    // the store's (the rows before are dropped). Each line that is not a
    // row (see parseCatalogueLine) goes to `otherLine` before its bytes are
    // reused. Gives the number of lines read. When `stop` says so (it is
    // asked every few thousand lines) the reading ends: the store is then
    // empty and the result -1.
    int readText(TextBlock text, const std::function<void(std::string_view)>& otherLine,
                 const std::function<bool()>& stop = {});

    void clear();
    void append(CatalogueRow row);
    void setField(std::size_t index, int column, std::string text);
    void erase(std::size_t index);
    // The entries in a new order: entry k becomes the one at `order[k]`.
    void reorder(const RowOrder& order);

  private:
    // A row read from the file lies in the buffer as its ID, start time,
    // length, memo and the rest of its path, back to back. The path is its
    // folder, then (when kNameFromFields) the ID and the start time's digits,
    // then the rest.
    struct Entry {
        // The offset of the row's first byte in the buffer, or the index of
        // a whole row (kWhole); the folder; the flags.
        std::uint64_t at = 0;
        std::uint16_t memoSize = 0;
        std::uint16_t restSize = 0;
        std::uint8_t idSize = 0;
        std::uint8_t takenAtSize = 0;
        std::uint8_t lengthSize = 0;
    };
    static constexpr int kOffsetBits = 40;
    static constexpr int kFolderBits = 16;
    static constexpr std::uint64_t kWhole = 1;
    static constexpr std::uint64_t kNameFromFields = 2;
    static constexpr std::uint64_t flagsOf(const Entry& e) {
        return e.at >> (kOffsetBits + kFolderBits);
    }
    static bool isWhole(const Entry& e) { return (flagsOf(e) & kWhole) != 0; }
    static std::size_t offsetOf(const Entry& e) {
        return static_cast<std::size_t>(e.at & ((std::uint64_t{1} << kOffsetBits) - 1));
    }
    static std::size_t folderOf(const Entry& e) {
        return static_cast<std::size_t>((e.at >> kOffsetBits) & ((1U << kFolderBits) - 1));
    }
    using Entries = std::vector<Entry, LargeBlockAllocator<Entry>>;
    Entry wholeEntry(CatalogueRow row);
    const Entries& entries() const;
    // The entries to change, copied first if a copy of the store still
    // shares them.
    Entries& ownEntries();

    std::shared_ptr<const TextBlock> buffer_;
    std::shared_ptr<const std::deque<std::string>> folders_;
    // Shared by copies until one of them changes (a copy for the file's
    // writer or for a sort costs no copy of a million entries, 16 MB, on the
    // window's thread). Only the owner changes them, and only when no copy
    // shares them, so a copy on another thread reads them unguarded.
    std::shared_ptr<Entries> entries_;
    std::vector<CatalogueRow> whole_;
};

}  // namespace tarvix
