/*
 * Keeps the settings as text, one string per key, and turns a settings file into that array and
 * back. On load each line is matched against the key table, and a key with no line takes its
 * default; saving writes the table's texts and the values in the same order. Numbers are parsed
 * from the text at each request, except the capture size, which is computed at load. The one mutex
 * is not recursive, so no method calls another locking one while it holds the lock.
 */
#include "config/config_store.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>

#include "util/atomic_file.h"
#include "util/text.h"
#include "util/text_lines.h"

namespace tarvix {
namespace {

struct KeyDef {
    const char* text;
    const char* defaultValue;
};

// The position in this table is the key number, so the order must match ConfigKey. A row left out
// would leave null pointers at the array's end, which the string_view conversions cannot take.
constexpr std::array<KeyDef, kConfigKeyCount> kKeys = {{
    {"(*)Interlace Filter:", "0"},
    {"(*)Video Capture size(x,y):", "640,480"},
    {"(*)Video Capture FPS:", "30"},
    {"GetNewID Dialog Offset(dx,dy):", "0,0"},
    {"COM-PORT:", "255"},
    {"Sensor Mode 0/off 1/Arduino 2/SmartPhone:", "0"},
    {"Sensor Direction (1-8):", "2"},
    {"Camera Number:", "0"},
    {"Sisei 1/supine 2/sit:", "1"},
    {"(*)write ID on-off:", "1"},
    {"(*)write date on-off:", "1"},
    {"ID history:",
     "00000111,00000222,00000333,00000444,00000555,00000666,00000777,00000888,00000999,"
     "00000123"},
    {"FontSize, FontType(0/default 1/MSgothic 2/MSminchou 3/Arial 4/Courier 5/Courier New 6/Times "
     "New Roman 7/Helvetica):",
     "200,1"},
    {"ListAviColumnSizes:", "120,220,100,500,500"},
    {"(*)Antialiasing(set 0 for poor PC) on-off:", "1"},
    {"BackupFolder:", ""},
    {"SaveFolder:", ""},
    {"IPcamera_Address:", ""},
}};

constexpr const char* kDamagedFormat = "%s %s is destroyed.\ndelete the %s and run Tarvix2.exe.";

// Emulates a "%d" scan at `pos`: leading white space, an optional sign, digits.
// Out-of-range numbers are clamped instead of being undefined.
std::optional<int> scanInt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digitsStart = pos;
    long long value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Capped at INT_MAX + 1, so that a long run of digits cannot overflow while -2147483648
        // still comes out exact: 99999999999 stops at 2147483648 and is clamped to 2147483647
        // below.
        value = std::min<long long>(value * 10 + (text[pos] - '0'), 1LL + INT_MAX);
        ++pos;
    }
    // Without this check a lone "-" or an empty text would read as 0.
    if (pos == digitsStart) return std::nullopt;
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// "%d,%d": both numbers, or nothing when the scan stops early.
std::optional<std::pair<int, int>> scanPair(std::string_view text) {
    std::size_t pos = 0;
    auto first = scanInt(text, pos);
    // The comma must follow the first number directly, as only scanInt skips white space: "640,
    // 480" is a pair, "640 ,480" is not.
    if (!first || pos >= text.size() || text[pos] != ',') return std::nullopt;
    ++pos;
    auto second = scanInt(text, pos);
    if (!second) return std::nullopt;
    return std::make_pair(*first, *second);
}

// Each replace fills the leftmost %s still there, so the calls follow the format's order. One call
// too many would throw, since find then gives npos.
std::string formatDamaged(const char* prefix) {
    std::string out = kDamagedFormat;
    auto replace = [&out](const std::string& what) {
        auto at = out.find("%s");
        out.replace(at, 2, what);
    };
    replace(prefix);
    replace(kConfigFileName);
    replace(kConfigFileName);
    return out;
}

}  // namespace

std::string_view configKeyText(int key) {
    return kKeys.at(static_cast<std::size_t>(key)).text;
}
std::string_view configDefault(int key) {
    return kKeys.at(static_cast<std::size_t>(key)).defaultValue;
}

// One comma is allowed, so "640,480" gives 640, but a list such as "120,220,100,500,500" gives -1.
// Text after the number is ignored: "12abc" gives 12.
int parseConfigInt(std::string_view text) {
    const auto commas = std::count(text.begin(), text.end(), ',');
    if (commas >= 2) return -1;
    std::size_t pos = 0;
    auto value = scanInt(text, pos);
    return value ? *value : -1;
}

// Both halves must be numbers: "640,480" gives 480, while "640", ",480" and "640,480,1" give -1.
int parseConfigSecond(std::string_view text) {
    if (std::count(text.begin(), text.end(), ',') != 1) return -1;
    auto pair = scanPair(text);
    return pair ? pair->second : -1;
}

ConfigStore::ConfigStore() {
    resetToDefaults();
}

void ConfigStore::resetToDefaults() {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kConfigKeyCount; ++i) values_[i] = std::string(configDefault(i));
}

ConfigFileValues parseConfigText(std::string_view text) {
    ConfigFileValues found;
    while (!text.empty()) {
        // Whole lines, however long: only the value is cut, so a long line
        // can neither overflow anything nor spill into a second "line".
        const std::string_view line = takeLine(text);
        for (int i = 0; i < kConfigKeyCount; ++i) {
            const std::string_view key = kKeys[i].text;
            if (line.starts_with(key)) {
                // The value is all that follows the key text, blanks included. An empty one still
                // counts as found, so loadText does not put the default in its place.
                found[i] = cutUtf8(line.substr(key.size()), kConfigValueMaxBytes);
            }
        }
    }
    return found;
}

ConfigLoadResult ConfigStore::load(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        // The defaults must be in place before fileText and computeCaptureSize read the values.
        resetToDefaults();
        // A missing file is created at once with the defaults; a failure to
        // create it is not fatal (the save at exit tries again).
        writeFileAtomically(fileName, fileText());
        computeCaptureSize();
        return ConfigLoadResult::Created;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return loadText(text);
}

ConfigLoadResult ConfigStore::loadText(std::string_view fileText) {
    ConfigFileValues found = parseConfigText(fileText);
    {
        // The lock must end with this block, because keySixValid and computeCaptureSize take it
        // again through text().
        std::lock_guard lock(mutex_);
        for (int i = 0; i < kConfigKeyCount; ++i) {
            values_[i] = found[i] ? std::move(*found[i]) : std::string(configDefault(i));
        }
    }
    // With no line for key 6 the default "2" passes; a line with nothing after the key text, or
    // with "2 ", fails. The values are already replaced by then, but the capture size keeps what
    // it had.
    if (!keySixValid()) return ConfigLoadResult::Damaged;
    computeCaptureSize();
    return ConfigLoadResult::Loaded;
}

bool ConfigStore::save(const std::string& fileName) const {
    return writeFileAtomically(fileName, fileText());
}

std::string ConfigStore::fileText() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        // No separator is added, since parseConfigText would read it as part of the value.
        out += kKeys[i].text;
        out += values_[i];
        out += "\r\n";
    }
    return out;
}

bool ConfigStore::keySixValid() const {
    return text(kKeyDirection).size() == 1;
}

std::string ConfigStore::text(int key) const {
    std::lock_guard lock(mutex_);
    return values_.at(static_cast<std::size_t>(key));
}

void ConfigStore::setText(int key, std::string_view value) {
    // Cut before locking, so that the lock covers only the move.
    std::string cut = cutUtf8(value, kConfigValueMaxBytes);
    std::lock_guard lock(mutex_);
    values_.at(static_cast<std::size_t>(key)) = std::move(cut);
}

bool ConfigStore::textContains(int key, std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return contains(values_.at(static_cast<std::size_t>(key)), needle);
}

int ConfigStore::intValue(int key) const {
    return parseConfigInt(text(key));
}
int ConfigStore::secondValue(int key) const {
    return parseConfigSecond(text(key));
}

// Both sizes are -1 until a load gets here. setText does not refresh them, so a changed key 1
// shows only after the next load.
void ConfigStore::computeCaptureSize() {
    captureWidth_ = intValue(kKeyCaptureSize);
    captureHeight_ = secondValue(kKeyCaptureSize);
}

std::string configLoadDamagedMessage() {
    return formatDamaged("LoadCon");
}
std::string configSaveDamagedMessage() {
    return formatDamaged("SaveCon");
}
std::string configSaveFailedMessage() {
    return std::string("SaveCon ") + kConfigFileName + kConfigNotWrittenTail;
}

}  // namespace tarvix
