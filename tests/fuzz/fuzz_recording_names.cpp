// Hostile names and paths through every name operation. Beyond "no crash,
// no undefined behaviour" it checks the promises the callers rely on: a
// parsed ID is never negative, labels are always 25 bytes, derived paths
// keep their length and folder, trimmed names are recording names, length
// texts never carry NaN or garbage, and a new ID history stays within 89 bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/recording_names.h"
#include "fuzz_check.h"

namespace {

using namespace tarvix;

bool isLengthTextChar(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == 'm' || c == 's';
}

void checkLengthText(const std::string& text) {
    if (text == kUnknownLengthText) return;
    check(!text.empty() && text.size() <= 16 && text.back() == 's');
    for (char c : text) check(isLengthTextChar(c));
}

void fuzzName(const std::string& name) {
    RecordingName fields;
    std::string label;
    const int id = parseRecordingName(name, &fields, &label);
    if (id != -1) {
        check(name.size() >= 5 && name.size() <= kMaxNameBytes);
        check(id >= 0 && id <= kMaxId && id == fields.id);
        check(label.size() == 25);
        check(fields.rest.size() <= name.size());
    }
    const int leading = idOfName(name);
    check(leading >= 0 && leading <= kMaxId);
}

void fuzzPath(const std::string& path, int newId, int offset) {
    const std::string name = fileNameOf(path);
    check(name.size() <= path.size() && name.find('/') == std::string::npos);
    isReferenceName(path);

    if (auto copy = referenceCopyPath(path)) {
        check(copy->size() == path.size() && copy->size() <= kMaxPathBytes);
        check(copy->find('\0') == std::string::npos);
        check(isReferenceName(*copy));
        check(copy->compare(0, path.size() - kIdFromEnd, path, 0, path.size() - kIdFromEnd) == 0);
    }
    const std::string moved = pathWithId(path, newId);
    if (!moved.empty()) {
        check(moved.size() == path.size() && moved.find('\0') == std::string::npos);
        check(idOfName(fileNameOf(moved).substr(fileNameOf(moved).size() - kIdFromEnd)) == newId);
    }

    try {
        const std::string trimmed = trimmedCopyPath(path, offset);
        const std::string trimmedName = fileNameOf(trimmed);
        check(trimmed.size() <= kMaxPathBytes && trimmed.find('\0') == std::string::npos);
        check(trimmedName.size() == kRecordingNameLength);
        check(trimmed.compare(0, path.size() - name.size(), path, 0, path.size() - name.size()) ==
              0);
        check(trimmedName.compare(trimmedName.size() - 4, 4, ".wmv") == 0);
        check(parseRecordingName(trimmedName) == idOfName(name));
    } catch (const TrimNameError&) {
        // Refused cleanly: the command reports it.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int newId = in.ConsumeIntegral<int>();
    const int offset = in.ConsumeIntegralInRange<int>(-100000, 100000);
    const float seconds = in.ConsumeFloatingPoint<float>();
    const double frames = in.ConsumeFloatingPoint<double>();
    const double fps = in.ConsumeFloatingPoint<double>();
    const std::string history = in.ConsumeRandomLengthString(120);
    const std::string text = in.ConsumeRemainingBytesAsString();

    fuzzName(text);
    fuzzPath(text, newId, offset);
    // Short inputs also as names inside a real-looking folder.
    fuzzPath("/tmp/tarvix-fuzz-none/" + text, newId, offset);

    checkLengthText(lengthText(seconds));
    checkLengthText(lengthTextOf(frames, fps));

    const std::string remembered = rememberId(history, text);
    // Unchanged (nothing to remember), or a new history of at most 89 bytes.
    check(remembered == history || remembered.size() <= kIdHistoryMaxBytes);
    return 0;
}
