#include "catalogue/row_store.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "util/text_lines.h"

namespace tarvix {
namespace {

// Room kept after the last entry: a clinic's new recordings of a year or
// more are added without copying a million entries to a larger block
// (16 MB of fresh pages, most of a tenth of a second on a busy machine).
constexpr std::size_t kRoomForNewRows = 16'384;

// How often a long read asks whether to stop: often enough that a
// termination signal ends it at once, rarely enough to cost nothing.
constexpr int kLinesBetweenStopChecks = 16'384;

constexpr std::size_t kMaxTiny = std::numeric_limits<std::uint8_t>::max();
constexpr std::size_t kMaxShort = std::numeric_limits<std::uint16_t>::max();

// The digits of a start time "YYYY-MM-DD hh:mm" as a recording's name holds
// them after its ID: "YYYYMMDDhhmm".
constexpr std::size_t kStartDigits = 12;

bool hasStartShape(std::string_view takenAt) {
    return takenAt.size() == 16 && takenAt[4] == '-' && takenAt[7] == '-' && takenAt[10] == ' ' &&
           takenAt[13] == ':';
}

void appendStartDigits(std::string& out, std::string_view takenAt) {
    for (const std::size_t from : {0, 5, 8, 11, 14})
        out.append(takenAt.substr(from, from == 0 ? 4 : 2));
}

// True when `name` begins with `id` and the digits of `takenAt`, byte for
// byte, so that those bytes need not be kept twice.
bool nameBeginsWith(std::string_view name, std::string_view id, std::string_view takenAt) {
    if (!hasStartShape(takenAt) || name.size() < id.size() + kStartDigits) return false;
    if (name.substr(0, id.size()) != id) return false;
    std::string digits;
    appendStartDigits(digits, takenAt);
    return name.substr(id.size(), kStartDigits) == digits;
}

// The folder of a path with its last '/', where the file name begins.
std::string_view folderPartOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The folders of the rows read, each kept once. Folder 0 is none: a path
// whose folder finds no place (only a hostile file has more than 65,535
// folders) keeps its folder in the rest of the path.
class FolderTable {
  public:
    FolderTable() : folders_(std::make_shared<std::deque<std::string>>(1)) {}

    std::uint64_t indexOf(std::string_view folder) {
        if (folder.empty()) return 0;
        if (folder == last_) return lastIndex_;
        auto found = index_.find(folder);
        if (found == index_.end()) {
            if (folders_->size() > kMaxShort) return 0;
            // The deque never moves its strings, so the key can view one.
            const std::string& kept = folders_->emplace_back(folder);
            found = index_.emplace(kept, folders_->size() - 1).first;
        }
        last_ = found->first;
        lastIndex_ = found->second;
        return lastIndex_;
    }
    const std::string& at(std::uint64_t index) const { return (*folders_)[index]; }
    std::shared_ptr<const std::deque<std::string>> take() { return std::move(folders_); }

  private:
    std::shared_ptr<std::deque<std::string>> folders_;
    std::unordered_map<std::string_view, std::uint64_t> index_;
    std::string_view last_;
    std::uint64_t lastIndex_ = 0;
};

}  // namespace

const RowStore::Entries& RowStore::entries() const {
    static const Entries none;
    return entries_ ? *entries_ : none;
}

RowStore::Entries& RowStore::ownEntries() {
    // A count of one means no copy anywhere holds the entries, so none can
    // be made behind our back: they are ours to change. The fence orders
    // a copy's last reads on another thread (before it let go) before our
    // writes.
    if (entries_ && entries_.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        return *entries_;
    }
    auto own = std::make_shared<Entries>();
    own->reserve(entries().size() + kRoomForNewRows);
    own->assign(entries().begin(), entries().end());
    entries_ = std::move(own);
    return *entries_;
}

std::string_view RowStore::field(std::size_t index, int column, std::string& room) const {
    const Entry& e = entries()[index];
    if (isWhole(e)) return whole_[offsetOf(e)].field(column);
    const char* at = buffer_->view().data() + offsetOf(e);
    CatalogueRowView row;
    row.id = {at, e.idSize};
    row.takenAt = {at += e.idSize, e.takenAtSize};
    row.length = {at += e.takenAtSize, e.lengthSize};
    row.memo = {at += e.lengthSize, e.memoSize};
    if (column != kPathColumn) return row.field(column);
    room.assign((*folders_)[folderOf(e)]);
    if ((flagsOf(e) & kNameFromFields) != 0) {
        room += row.id;
        appendStartDigits(room, row.takenAt);
    }
    room.append(at + e.memoSize, e.restSize);
    return room;
}

CatalogueRow RowStore::operator[](std::size_t index) const {
    CatalogueRow row;
    std::string room;
    for (int column = 0; column < kCatalogueColumnCount; ++column)
        row.field(column) = std::string(field(index, column, room));
    return row;
}

bool RowStore::operator==(const RowStore& other) const {
    if (size() != other.size()) return false;
    std::string room, otherRoom;
    for (std::size_t i = 0; i < size(); ++i) {
        for (int column = 0; column < kCatalogueColumnCount; ++column) {
            if (field(i, column, room) != other.field(i, column, otherRoom)) return false;
        }
    }
    return true;
}

RowStore RowStore::subset(const std::vector<std::size_t>& indices) const {
    RowStore out;
    out.buffer_ = buffer_;
    out.folders_ = folders_;
    out.entries_ = std::make_shared<Entries>();
    out.entries_->reserve(indices.size());
    for (const std::size_t i : indices) {
        const Entry& e = entries()[i];
        out.entries_->push_back(isWhole(e) ? out.wholeEntry(whole_[offsetOf(e)]) : e);
    }
    return out;
}

int RowStore::readText(TextBlock text, const std::function<void(std::string_view)>& otherLine,
                       const std::function<bool()>& stop) {
    clear();
    // Room for every row at once: growing a vector of a million entries
    // step by step copies it again and again. A row written by the program
    // takes more than 64 bytes; the cap keeps a hostile file of empty lines
    // from reserving many times its size (more rows still fit, by growing).
    Entries entries;
    entries.reserve(text.size() / 64 + kRoomForNewRows);
    FolderTable folders;
    // The fields are moved to the front of the text itself, line by line:
    // what is written never passes what is still to be read, and no second
    // buffer of the file's size is ever needed.
    char* const bytes = text.data();
    std::size_t written = 0;
    int lines = 0;
    std::string_view rest = text.view();
    while (!rest.empty()) {
        if (stop && lines % kLinesBetweenStopChecks == 0 && stop()) {
            clear();
            return -1;
        }
        const std::string_view line = takeLine(rest);
        ++lines;
        std::optional<CatalogueRowView> row = parseCatalogueLineView(line);
        if (!row) {
            if (!line.empty()) otherLine(line);
            continue;
        }
        // The folder is copied to the table before the line's bytes are reused.
        const std::uint64_t folder = folders.indexOf(folderPartOf(row->path));
        std::string_view pathRest = row->path.substr(folders.at(folder).size());
        const bool nameFromFields = nameBeginsWith(pathRest, row->id, row->takenAt);
        if (nameFromFields) pathRest.remove_prefix(row->id.size() + kStartDigits);
        const std::size_t rowBytes = row->id.size() + row->takenAt.size() + row->length.size() +
                                     row->memo.size() + pathRest.size();
        const bool fits = row->id.size() <= kMaxTiny && row->takenAt.size() <= kMaxTiny &&
                          row->length.size() <= kMaxTiny && row->memo.size() <= kMaxShort &&
                          pathRest.size() <= kMaxShort &&
                          written + rowBytes < (std::uint64_t{1} << kOffsetBits);
        if (!fits) {
            entries.push_back(wholeEntry(row->copy()));
            continue;
        }
        Entry e;
        e.at = written | (folder << kOffsetBits) |
               ((nameFromFields ? kNameFromFields : 0) << (kOffsetBits + kFolderBits));
        e.idSize = static_cast<std::uint8_t>(row->id.size());
        e.takenAtSize = static_cast<std::uint8_t>(row->takenAt.size());
        e.lengthSize = static_cast<std::uint8_t>(row->length.size());
        e.memoSize = static_cast<std::uint16_t>(row->memo.size());
        e.restSize = static_cast<std::uint16_t>(pathRest.size());
        // In the order they lie in the line, each to a place at or before
        // its own: no piece is overwritten before it is moved.
        for (const std::string_view piece :
             {row->id, row->takenAt, row->length, row->memo, pathRest}) {
            // A missing trailing field is an empty view with no data at all.
            if (!piece.empty()) std::memmove(bytes + written, piece.data(), piece.size());
            written += piece.size();
        }
        entries.push_back(e);
    }
    text.resize(written);
    text.shrink();  // in place: no second copy of the file's bytes
    buffer_ = std::make_shared<const TextBlock>(std::move(text));
    folders_ = folders.take();
    if (entries.capacity() > entries.size() + 2 * kRoomForNewRows) {
        // Shorter lines than reckoned: give the rest back, keeping the room.
        Entries fitted;
        fitted.reserve(entries.size() + kRoomForNewRows);
        fitted.assign(entries.begin(), entries.end());
        entries.swap(fitted);
    }
    entries_ = std::make_shared<Entries>(std::move(entries));
    return lines;
}

void RowStore::clear() {
    buffer_.reset();
    folders_.reset();
    entries_.reset();
    whole_.clear();
}

RowStore::Entry RowStore::wholeEntry(CatalogueRow row) {
    Entry e;
    e.at = whole_.size() | (kWhole << (kOffsetBits + kFolderBits));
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
    Entries& own = ownEntries();
    own.erase(own.begin() + static_cast<std::ptrdiff_t>(index));
}

void RowStore::reorder(const RowOrder& order) {
    // A new block in any case: the entries shared with other copies stay.
    auto moved = std::make_shared<Entries>();
    moved->reserve(order.size() + kRoomForNewRows);
    const Entries& from = entries();
    for (const std::uint32_t k : order) moved->push_back(from[k]);
    entries_ = std::move(moved);
}

}  // namespace tarvix
