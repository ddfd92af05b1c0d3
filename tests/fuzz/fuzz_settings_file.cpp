// Hostile settings files through the reader and the writer. Beyond "no
// crash, no undefined behaviour" it checks what the program relies on:
//
// - Each key's value is the value of the last line that begins with its key
//   text (lines as fuzz::referenceLines splits them), or its default when no
//   line has it; a value over 199 bytes is a sound cut (fuzz_support.h).
// - Well-formed line: a line beginning with key i's text, the last such line
//   in the file, whose value has at most 199 bytes. A save right after the
//   load writes it back byte for byte as key i's line (ended by CR LF).
// - A well-formed file (eighteen well-formed lines in key order, each ended
//   by CR LF) is saved byte-identical; the same lines ended by LF or a lone
//   CR are saved as that file.
// - load(save(load(x))) == load(x), and the second save writes the same text.
// - Key 6 is reported damaged exactly when its value is not one byte long.
// - A value set by the program is a sound cut of what it was given, and one
//   without a line break survives a save and a load.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "config/config_store.h"
#include "fuzz_support.h"

namespace {

using namespace tarvix;

// The values the rules above give for `text`, before any cut.
std::array<std::optional<std::string>, kConfigKeyCount> expectedRawValues(std::string_view text) {
    std::array<std::optional<std::string>, kConfigKeyCount> raw;
    for (const std::string& line : fuzz::referenceLines(text)) {
        for (int i = 0; i < kConfigKeyCount; ++i) {
            const std::string_view key = configKeyText(i);
            if (line.size() >= key.size() && line.compare(0, key.size(), key) == 0)
                raw[i] = line.substr(key.size());
        }
    }
    return raw;
}

std::string savedLine(int key, const std::string& value) {
    return std::string(configKeyText(key)) + value + "\r\n";
}

void checkArbitraryFile(std::string_view text) {
    ConfigStore store;
    const ConfigLoadResult result = store.loadText(text);
    const auto raw = expectedRawValues(text);

    std::string expectedSave;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        const std::string value = store.text(i);
        if (!raw[i]) {
            check(value == configDefault(i));
        } else {
            check(fuzz::isSoundCut(*raw[i], value, kConfigValueMaxBytes));
        }
        check(value.find_first_of("\r\n") == std::string::npos);
        expectedSave += savedLine(i, value);
    }
    check((result == ConfigLoadResult::Damaged) == (store.text(kKeyDirection).size() != 1));

    const std::string saved = store.fileText();
    check(saved == expectedSave);
    // Every well-formed line comes back whole.
    for (int i = 0; i < kConfigKeyCount; ++i) {
        if (raw[i] && raw[i]->size() <= kConfigValueMaxBytes)
            check(saved.find(savedLine(i, *raw[i])) != std::string::npos);
    }

    ConfigStore again;
    check(again.loadText(saved) == result);
    for (int i = 0; i < kConfigKeyCount; ++i) check(again.text(i) == store.text(i));
    check(again.fileText() == saved);
}

void checkWellFormedFile(FuzzedDataProvider& in) {
    std::string crLf;
    std::string lf;
    std::string cr;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        std::string value = in.ConsumeRandomLengthString(kConfigValueMaxBytes);
        std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
        const std::string start = std::string(configKeyText(i)) + value;
        crLf += start + "\r\n";
        lf += start + "\n";
        cr += start + "\r";
    }
    for (const std::string& file : {crLf, lf, cr}) {
        ConfigStore store;
        store.loadText(file);
        check(store.fileText() == crLf);
    }
}

void checkProgramValues(FuzzedDataProvider& in) {
    ConfigStore store;
    const int key = in.ConsumeIntegralInRange<int>(0, kConfigKeyCount - 1);
    std::vector<unsigned> codePoints;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 150);
    for (std::size_t k = 0; k < count && in.remaining_bytes() > 0; ++k)
        codePoints.push_back(in.ConsumeIntegral<unsigned>());
    const std::string value =
        in.ConsumeBool() ? fuzz::utf8Of(codePoints) : in.ConsumeRandomLengthString(600);
    store.setText(key, value);
    const std::string stored = store.text(key);
    check(fuzz::isSoundCut(value, stored, kConfigValueMaxBytes));

    if (value.find_first_of("\r\n") == std::string::npos) {
        ConfigStore again;
        again.loadText(store.fileText());
        check(again.text(key) == stored);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkArbitraryFile(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider wellFormed(data, size);
    checkWellFormedFile(wellFormed);
    FuzzedDataProvider values(data, size);
    checkProgramValues(values);
    return 0;
}
