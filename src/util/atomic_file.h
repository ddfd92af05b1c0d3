#pragma once
#include <string>
#include <string_view>

namespace tarvix {

// Writes `bytes` to `path` so that a reader only ever sees the old or the new
// content: the data goes to a temporary file beside it, is flushed to disk and
// then renamed over the old file. A crash or a full disk leaves the old file.
// Returns false (and removes the temporary file) when anything fails.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tarvix
