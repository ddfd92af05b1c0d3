#pragma once
#include <cstddef>
#include <string_view>

namespace tarvix {

// Bytes in one block of memory of their own (malloc), for the text of a large
// file that is read once, edited in place and then kept. `shrink` hands the
// unused end back where the bytes lie: a large block is remapped, not copied,
// where a std::string's shrink_to_fit copies every byte and briefly holds
// them twice (tens of megabytes for a clinic's catalogue). Running out of
// memory is an answer (false), never an exception.
class TextBlock {
  public:
    TextBlock() = default;
    explicit TextBlock(std::string_view text);  // a copy; empty when memory ran out
    ~TextBlock();
    TextBlock(TextBlock&& other) noexcept;
    TextBlock& operator=(TextBlock&& other) noexcept;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    char* data() { return bytes_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {bytes_, size_}; }

    // Room for `capacity` bytes in all; false, and the block unchanged, when
    // the memory cannot be had.
    bool reserve(std::size_t capacity);
    // The first `size` bytes are the text (at most the capacity).
    void resize(std::size_t size);
    // The capacity becomes the size.
    void shrink();

  private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tarvix
