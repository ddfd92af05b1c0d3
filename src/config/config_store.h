#pragma once
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include "util/added_text.h"

namespace tarvix {

inline constexpr int kConfigKeyCount = 18;
inline constexpr std::size_t kConfigValueMaxBytes = 199;
inline constexpr const char* kConfigFileName = "Tarvix2config.ini";

// Key numbers, named where the code refers to them.
enum ConfigKey : int {
    kKeyInterlace = 0,
    kKeyCaptureSize = 1,
    kKeyFps = 2,
    kKeyDialogOffset = 3,
    kKeyComPort = 4,
    kKeySensorMode = 5,
    kKeyDirection = 6,
    kKeyCamera = 7,
    kKeyPosture = 8,
    kKeyWriteId = 9,
    kKeyWriteDate = 10,
    kKeyIdHistory = 11,
    kKeyFont = 12,
    kKeyColumns = 13,
    kKeyAntialias = 14,
    kKeyBackupFolder = 15,
    kKeySaveFolder = 16,
    kKeyIpCamera = 17,
};

std::string_view configKeyText(int key);
std::string_view configDefault(int key);

enum class ConfigLoadResult {
    Loaded,   // the file was read
    Created,  // no readable file: defaults written to a new file
    Damaged,  // key 6 is not one character long: the program must stop
};

// The eighteen settings of the program.
//
// Values are written on the UI thread and read by worker threads. Every access
// takes a short lock and readers get a copy, so a reader never sees a value
// half rewritten. The lock is held for a string copy only; workers that test
// a key once per frame pay well under a microsecond.
class ConfigStore {
  public:
    ConfigStore();

    // Reads `fileName` in the current directory (or creates it with the
    // defaults). With `Damaged` nothing is written and the caller ends the run.
    ConfigLoadResult load(const std::string& fileName = kConfigFileName);
    // Fills the store from the text of a settings file, as `load` does with
    // the file it read (see parseConfigText). `Loaded` or `Damaged`.
    ConfigLoadResult loadText(std::string_view fileText);

    // Writes all eighteen lines (CR LF) atomically. Returns false when the
    // file could not be written; the old file is then left as it was.
    bool save(const std::string& fileName = kConfigFileName) const;

    // Key 6 must be exactly one character long.
    bool keySixValid() const;

    std::string text(int key) const;
    // Cut to 199 bytes. The file has one line per key, so a value holding a
    // CR or LF would not come back whole from the next load; callers store
    // numbers, IDs and widths, and a folder or address with a line break
    // must be refused before it gets here.
    void setText(int key, std::string_view value);
    bool textContains(int key, std::string_view needle) const;

    // Integer accessors. A text that does not start with a number gives -1:
    // key 2 is a divisor and keys 4, 5, 7 are port, mode and camera numbers;
    // -1 is refused as a port, opens no camera and every divisor user treats
    // values <= 0 as "not usable", so no caller can divide by zero with it.
    int intValue(int key) const;
    int secondValue(int key) const;

    int captureWidth() const { return captureWidth_.load(); }
    int captureHeight() const { return captureHeight_.load(); }

    // The text the file would get, exactly (used by save and by tests).
    std::string fileText() const;

  private:
    void resetToDefaults();
    void computeCaptureSize();

    mutable std::mutex mutex_;
    std::array<std::string, kConfigKeyCount> values_;
    std::atomic<int> captureWidth_{-1};
    std::atomic<int> captureHeight_{-1};
};

// What the text of a settings file gives: for each key the value of the last
// line that begins with its key text (later lines win), cut to 199 bytes on a
// character boundary; nothing for a key that has no line. Lines end at LF,
// CR LF or a lone CR (see takeLine) and are read whole, however long; lines
// that begin with no key text are ignored. Bytes are kept as they are.
using ConfigFileValues = std::array<std::optional<std::string>, kConfigKeyCount>;
ConfigFileValues parseConfigText(std::string_view text);

// Parsing rules of the integer accessors, exposed for tests.
int parseConfigInt(std::string_view text);
int parseConfigSecond(std::string_view text);

// Short forms used all over the program. The store is always handed to the
// code that reads it (there is no process-wide store), so tests run on their
// own settings.
inline std::string configText(const ConfigStore& store, int key) {
    return store.text(key);
}
inline int configInt(const ConfigStore& store, int key) {
    return store.intValue(key);
}
inline int configSecond(const ConfigStore& store, int key) {
    return store.secondValue(key);
}

// Message texts of the two integrity checks, with the file name filled in.
std::string configLoadDamagedMessage();
std::string configSaveDamagedMessage();
// Shown when the settings could not be written at exit.
std::string configSaveFailedMessage();
inline constexpr const char* kConfigNotWrittenTail = TARVIX_ADDED_TEXT(" could not be written.");

}  // namespace tarvix
