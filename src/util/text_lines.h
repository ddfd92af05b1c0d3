#pragma once
#include <string_view>

namespace tarvix {

// Takes the first line off `text` and returns it without its line end.
//
// A line ends at LF, at CR LF, or at a CR that no LF follows: files made on
// Windows (CR LF), on Unix (LF) and on the old systems some clinics still
// copy settings and lists from (CR alone) all read as the same lines, also
// when one file mixes them. A CR LF pair is one line end, never a line and an
// empty one. A last line without any line end is a line too; text that ends
// with a line end has no empty line after it.
//
// A CR is therefore never part of a line: the files are written with CR LF
// and none of their values may hold a line break, so a lone CR can only be a
// line end of a file that was made elsewhere.
//
// Every other byte stays as it is (NUL, invalid UTF-8): the readers keep
// what they read.
std::string_view takeLine(std::string_view& text);

}  // namespace tarvix
