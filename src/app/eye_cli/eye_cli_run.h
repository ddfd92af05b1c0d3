#pragma once
#include <cstdio>

#include "app/eye_cli/eye_cli_options.h"
#include "eye/trace_cache.h"

namespace tarvix {

// Analyses every recording in turn through `cache` and writes its outputs;
// a recording that cannot be analysed gets one line on `err` and the others
// go on. Progress goes to `err` too: a line that counts up when `err` is a
// terminal, else a line per recording. The exit status: 0 when all were
// analysed, 1 otherwise.
int runEyeCli(const EyeCliOptions& options, const TraceCache& cache, std::FILE* out,
              std::FILE* err);

}  // namespace tarvix
