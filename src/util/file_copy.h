#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tarvix {

// Copies `from` to `to` so that `to` never names a half-copied file: the
// bytes go to a hidden temporary file in the destination's folder, which is
// synced, checked to hold as many bytes as the source, and only then renamed
// to `to`. With `replace` an existing file at `to` is replaced by that
// rename; without it an existing `to` is left alone and the copy fails.
// On failure the temporary file is removed and `why` (when given) says what
// went wrong; the source is only ever read. A copy that cannot fit in the
// destination's free space fails before it writes anything.
//
// `watch` (optional) hears of the bytes copied and may stop the copy
// between blocks (the copy then fails and leaves nothing behind).
struct CopyWatch {
    std::function<void(std::uint64_t done, std::uint64_t total)> progressed;
    std::function<bool()> stopRequested;
};
bool copyFileSafely(const std::string& from, const std::string& to, bool replace,
                    std::string* why = nullptr, const CopyWatch* watch = nullptr);

// Appends `length` bytes of `in` from `offset` to `out` (at its current
// position), in the kernel where it can (which also shares the blocks on
// filesystems that can), otherwise through a buffer. Looks at `watch`
// between blocks; false with `why` on failure or stop.
bool appendFileRange(int in, std::uint64_t offset, std::uint64_t length, int out,
                     std::string* why = nullptr, const CopyWatch* watch = nullptr);

// The hidden working file beside `target` that a job writes and renames to
// `target` once complete: ".NAME" + `suffix` in target's folder (".copy"
// for a copy, ".tags" for a memo written into a recording).
std::string workingFilePath(const std::string& target, const char* suffix);

// True when the filesystem holding `folder` has `bytes` free for this user.
bool hasFreeSpace(const std::string& folder, std::uint64_t bytes);

}  // namespace tarvix
