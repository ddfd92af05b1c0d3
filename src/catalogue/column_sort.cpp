#include "catalogue/column_sort.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tarvix {
namespace {

// A row's sort key: 24 bytes of its text as three numbers, so that nearly
// every comparison of a million-row sort is integer comparisons in one array
// instead of a walk to two texts far apart in memory. 24 bytes hold a whole
// start time, a common memo ("眼振あり 右向き" is 22) and the part of a
// recording's name that tells it from the others.
struct Key {
    std::uint64_t words[3] = {};
    std::uint32_t size = 0;      // of the text after the common start, at most 25
    std::uint32_t position = 0;  // in the list as shown, 0 at the top
};

constexpr std::size_t kKeyBytes = sizeof Key::words;

std::uint64_t bigEndian(std::string_view text, std::size_t from) {
    std::uint64_t value = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        value = (value << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
    }
    return value;
}

}  // namespace

RowOrder sortedFileOrder(const RowStore& rows, int column, bool descending) {
    const std::size_t n = rows.size();
    const auto storageOf = [n](std::uint32_t position) { return n - 1 - position; };
    // Where the store puts a path together; a second one for the other side
    // of a comparison.
    std::string room, otherRoom;
    // What every text of the column begins with tells no two rows apart
    // (the paths share their folder): the keys start after it.
    const std::string first = n > 0 ? std::string(rows.field(0, column, room)) : std::string();
    std::string_view common = first;
    for (std::size_t i = 1; i < n && !common.empty(); ++i) {
        const std::string_view text = rows.field(i, column, room);
        const auto differ = std::mismatch(common.begin(), common.end(), text.begin(), text.end());
        common = common.substr(0, static_cast<std::size_t>(differ.first - common.begin()));
    }
    const std::size_t skip = common.size();

    std::vector<Key, LargeBlockAllocator<Key>> keys(n);
    for (std::size_t position = 0; position < n; ++position) {
        const std::string_view text =
            rows.field(storageOf(static_cast<std::uint32_t>(position)), column, room).substr(skip);
        Key& key = keys[position];
        for (std::size_t w = 0; w < std::size(key.words); ++w)
            key.words[w] = bigEndian(text, 8 * w);
        key.size = static_cast<std::uint32_t>(std::min(text.size(), kKeyBytes + 1));
        key.position = static_cast<std::uint32_t>(position);
    }
    // The texts in byte order: the keys decide unless both texts go on
    // past them. Keys padded with zero bytes are equal for "ab" and "ab\0",
    // and a shorter text is the beginning of the longer, so it comes first.
    const auto textOrder = [&](const Key& a, const Key& b) -> int {
        for (std::size_t w = 0; w < std::size(a.words); ++w) {
            if (a.words[w] != b.words[w]) return a.words[w] < b.words[w] ? -1 : 1;
        }
        if (a.size <= kKeyBytes || b.size <= kKeyBytes) {
            return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
        }
        return rows.field(storageOf(a.position), column, room)
            .substr(skip)
            .compare(rows.field(storageOf(b.position), column, otherRoom).substr(skip));
    };
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        const int order = textOrder(a, b);
        if (order != 0) return descending ? order > 0 : order < 0;
        return a.position < b.position;  // equal texts keep the order shown
    });
    // Place k of the file is place n-1-k of the list.
    RowOrder fileOrder(n);
    for (std::size_t place = 0; place < n; ++place) {
        fileOrder[n - 1 - place] = static_cast<std::uint32_t>(storageOf(keys[place].position));
    }
    return fileOrder;
}

}  // namespace tarvix
