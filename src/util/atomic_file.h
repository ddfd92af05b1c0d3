#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tarvix {

// Writes `bytes` to `path` so that a reader only ever sees the old or the new
// content: the data goes to a temporary file beside it, is flushed to disk and
// then renamed over the old file. A crash or a full disk leaves the old file.
// Returns false (and removes the temporary file) when anything fails.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// The same with the bytes made piece by piece: `next` puts the next piece
// into its (emptied) string and returns false when there is none left. A
// file of a hundred megabytes is written without a copy of it in memory.
bool writeFileAtomicallyInPieces(const std::string& path,
                                 const std::function<bool(std::string& piece)>& next);

}  // namespace tarvix
