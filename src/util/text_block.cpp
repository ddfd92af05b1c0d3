/*
 * Owns one malloc block and grows or trims it with realloc. size_ never exceeds capacity_, and a
 * null block goes with zero for both. reserve and shrink may move the block, so pointers and views
 * taken earlier must be fetched again.
 */
#include "util/text_block.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tarvix {

TextBlock::TextBlock(std::string_view text) {
    if (!reserve(text.size())) return;
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    size_ = text.size();
}

TextBlock::~TextBlock() {
    std::free(bytes_);
}

TextBlock::TextBlock(TextBlock&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextBlock& TextBlock::operator=(TextBlock&& other) noexcept {
    if (this != &other) {
        std::free(bytes_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

bool TextBlock::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    void* grown = std::realloc(bytes_, capacity);
    if (grown == nullptr) return false;
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

// Clamps silently to the capacity, so reserve must come first; bytes newly taken in are whatever
// the block holds, not zeroed.
void TextBlock::resize(std::size_t size) {
    size_ = size <= capacity_ ? size : capacity_;
}

void TextBlock::shrink() {
    if (size_ == capacity_) return;
    // realloc to size 0 has no portable meaning, so an empty block is freed explicitly.
    if (size_ == 0) {
        std::free(std::exchange(bytes_, nullptr));
        capacity_ = 0;
        return;
    }
    // A shrink that fails (glibc's never does) leaves the block its room.
    if (void* shrunk = std::realloc(bytes_, size_)) {
        bytes_ = static_cast<char*>(shrunk);
        capacity_ = size_;
    }
}

}  // namespace tarvix
