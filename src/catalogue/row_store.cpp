#include "catalogue/row_store.h"

#include <atomic>
#include <cstring>
#include <limits>

#include "util/text_lines.h"

namespace tarvix {
namespace {

// Room kept after the last entry: a clinic's new recordings of a year or
// more are added without copying a million entries to a larger block
// (16 MB of fresh pages, most of a tenth of a second on a busy machine).
constexpr std::size_t kRoomForNewRows = 16'384;

}  // namespace

const std::vector<RowStore::Entry>& RowStore::entries() const {
    static const std::vector<Entry> none;
    return entries_ ? *entries_ : none;
}

std::vector<RowStore::Entry>& RowStore::ownEntries() {
    // A count of one means no copy anywhere holds the entries, so none can
    // be made behind our back: they are ours to change. The fence orders
    // a copy's last reads on another thread (before it let go) before our
    // writes.
    if (entries_ && entries_.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        return *entries_;
    }
    auto own = std::make_shared<std::vector<Entry>>();
    own->reserve(entries().size() + kRoomForNewRows);
    own->assign(entries().begin(), entries().end());
    entries_ = std::move(own);
    return *entries_;
}

std::string_view RowStore::field(std::size_t index, int column) const {
    const Entry& e = entries()[index];
    if (isWhole(e)) return whole_[offsetOf(e)].field(column);
    std::size_t begin = offsetOf(e);
    for (int c = 0; c < column; ++c) begin += e.sizes[c];
    const std::size_t size =
        column == kCatalogueColumnCount - 1 ? e.at >> kOffsetBits : e.sizes[column];
    return buffer_->view().substr(begin, size);
}

CatalogueRow RowStore::operator[](std::size_t index) const {
    CatalogueRow row;
    for (int column = 0; column < kCatalogueColumnCount; ++column)
        row.field(column) = std::string(field(index, column));
    return row;
}

bool RowStore::operator==(const RowStore& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
        for (int column = 0; column < kCatalogueColumnCount; ++column) {
            if (field(i, column) != other.field(i, column)) return false;
        }
    }
    return true;
}

int RowStore::readText(TextBlock text, const std::function<void(std::string_view)>& otherLine) {
    clear();
    // Room for every row at once: growing a vector of a million entries
    // step by step copies it again and again. A row written by the program
    // takes more than 64 bytes; the cap keeps a hostile file of empty lines
    // from reserving many times its size (more rows still fit, by growing).
    std::vector<Entry> entries;
    entries.reserve(text.size() / 64 + kRoomForNewRows);
    // The fields are moved to the front of the text itself, line by line:
    // what is written never passes what is still to be read, and no second
    // buffer of the file's size is ever needed.
    char* const bytes = text.data();
    std::size_t written = 0;
    int lines = 0;
    std::string_view rest = text.view();
    constexpr std::size_t kMaxShort = std::numeric_limits<std::uint16_t>::max();
    while (!rest.empty()) {
        const std::string_view line = takeLine(rest);
        ++lines;
        std::optional<CatalogueRowView> row = parseCatalogueLineView(line);
        if (!row) {
            if (!line.empty()) otherLine(line);
            continue;
        }
        bool fits = row->path.size() < kWhole;
        for (int column = 0; column < kCatalogueColumnCount - 1; ++column)
            fits = fits && row->field(column).size() <= kMaxShort;
        if (!fits) {
            entries.push_back(wholeEntry(row->copy()));
            continue;
        }
        Entry e;
        e.at = written | (static_cast<std::uint64_t>(row->path.size()) << kOffsetBits);
        for (int column = 0; column < kCatalogueColumnCount; ++column) {
            const std::string_view f = row->field(column);
            if (column < kCatalogueColumnCount - 1)
                e.sizes[column] = static_cast<std::uint16_t>(f.size());
            // A missing trailing field is an empty view with no data at all.
            if (!f.empty()) std::memmove(bytes + written, f.data(), f.size());
            written += f.size();
        }
        entries.push_back(e);
    }
    text.resize(written);
    text.shrink();  // in place: no second copy of the file's bytes
    buffer_ = std::make_shared<const TextBlock>(std::move(text));
    if (entries.capacity() > entries.size() + 2 * kRoomForNewRows) {
        // Shorter lines than reckoned: give the rest back, keeping the room.
        std::vector<Entry> fitted;
        fitted.reserve(entries.size() + kRoomForNewRows);
        fitted.assign(entries.begin(), entries.end());
        entries.swap(fitted);
    }
    entries_ = std::make_shared<std::vector<Entry>>(std::move(entries));
    return lines;
}

void RowStore::clear() {
    buffer_.reset();
    entries_.reset();
    whole_.clear();
}

RowStore::Entry RowStore::wholeEntry(CatalogueRow row) {
    Entry e;
    e.at = whole_.size() | (kWhole << kOffsetBits);
    whole_.push_back(std::move(row));
    return e;
}

void RowStore::append(CatalogueRow row) {
    const Entry e = wholeEntry(std::move(row));
    ownEntries().push_back(e);
}

void RowStore::setField(std::size_t index, int column, std::string text) {
    if (!isWhole(entries()[index])) {
        const Entry whole = wholeEntry((*this)[index]);
        ownEntries()[index] = whole;
    }
    const Entry& e = entries()[index];
    whole_[offsetOf(e)].field(column) = std::move(text);
}

void RowStore::erase(std::size_t index) {
    const Entry e = entries()[index];
    // The whole row's place stays (other entries point past it); its text goes.
    if (isWhole(e)) whole_[offsetOf(e)] = {};
    std::vector<Entry>& own = ownEntries();
    own.erase(own.begin() + static_cast<std::ptrdiff_t>(index));
}

void RowStore::reorder(const std::vector<std::uint32_t>& order) {
    // A new block in any case: the entries shared with other copies stay.
    auto moved = std::make_shared<std::vector<Entry>>();
    moved->reserve(order.size() + kRoomForNewRows);
    const std::vector<Entry>& from = entries();
    for (const std::uint32_t k : order) moved->push_back(from[k]);
    entries_ = std::move(moved);
}

}  // namespace tarvix
