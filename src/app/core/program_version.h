#pragma once

namespace tarvix {

// The program's version, e.g. "1.0.0": the one set in CMakeLists.txt, also
// the package's. Shown by About and by `tarvix2 --version`; the window title
// keeps the text the examiners know.
const char* programVersion();

}  // namespace tarvix
