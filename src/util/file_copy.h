#pragma once
#include <string>

namespace tarvix {

// Copies `from` to `to` so that `to` never names a half-copied file: the
// bytes go to a hidden temporary file in the destination's folder, which is
// synced, checked to hold as many bytes as the source, and only then renamed
// to `to`. With `replace` an existing file at `to` is replaced by that
// rename; without it an existing `to` is left alone and the copy fails.
// On failure the temporary file is removed and `why` (when given) says what
// went wrong; the source is only ever read.
bool copyFileSafely(const std::string& from, const std::string& to, bool replace,
                    std::string* why = nullptr);

}  // namespace tarvix
