// The memo tag module: ASF tags through TagLib. A save never touches the
// recording: the new tags go into a copy of the header alone (in memory),
// and a new file beside the recording gets that header and then the
// recording's unchanged data, copied by the kernel (which shares the blocks
// on filesystems that can) after the free space has been checked. The new
// file is synced, its size and its tags are checked, and only then is it
// renamed over the original; a crash, a stop or a full disk in the middle
// leaves the recording as it was. The rename happens only while the
// recording's name still names the file the copy was made from.
#include "tagmodule/tag_module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/tbytevectorstream.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "util/file_copy.h"
#include "util/file_replace.h"
#include "util/unique_fd.h"

namespace {

namespace fs = std::filesystem;
using tarvix::UniqueFd;

// What one thread loaded: the module may serve the memo command on one
// worker and a catalogue rebuild on another at the same time.
struct Loaded {
    std::string path;
    int type = 0;
    std::map<std::string, std::string> values;  // tag name -> UTF-8 text
    std::map<std::string, bool> changed;
    std::string returned;  // keeps GetValue's text alive until the next call
};
thread_local Loaded loaded;
// The errno of this thread's last failure (tarvix_tags_LastErrno).
thread_local int lastErrno = 0;

// `code`, with the errno that caused it kept for the caller.
unsigned failedWith(unsigned code, int error = errno) {
    lastErrno = error;
    return code;
}

constexpr int kTypeAsf = 5;
// The ASF header object: its identifier, then its size (64 bits, little
// endian) and the count of the objects in it.
constexpr unsigned char kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::size_t kAsfHeaderPrefixBytes = 30;
// A header larger than this is not a recording's (ours are a few KiB).
constexpr std::uint64_t kMaxHeaderBytes = 16u << 20;
// Kept free beyond the new file, so the disk the recordings go to is never
// filled to the last block by a memo.
constexpr std::uint64_t kFreeSpaceReserve = 16u << 20;

std::string utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

TagLib::String fromUtf8(const std::string& text) {
    return TagLib::String(text, TagLib::String::UTF8);
}

std::map<std::string, std::string> readValues(TagLib::ASF::Tag& tag) {
    return {{"INAM", utf8(tag.title())},
            {"ISBJ", utf8(tag.attribute("WM/SubTitle").isEmpty()
                              ? TagLib::String()
                              : tag.attribute("WM/SubTitle").front().toString())},
            {"ICMT", utf8(tag.comment())}};
}

void applyValue(TagLib::ASF::Tag& tag, const std::string& name, const std::string& value) {
    if (name == "INAM") {
        tag.setTitle(fromUtf8(value));
    } else if (name == "ICMT") {
        tag.setComment(fromUtf8(value));
    } else if (name == "ISBJ") {
        if (value.empty()) {
            tag.removeItem("WM/SubTitle");
        } else {
            tag.setAttribute("WM/SubTitle", TagLib::ASF::Attribute(fromUtf8(value)));
        }
    }
}

bool knownName(const char* name) {
    const std::string n = name ? name : "";
    return n == "INAM" || n == "ISBJ" || n == "ICMT";
}

// True when every changed value reads back from `tag` as it was set.
bool changedValuesIn(TagLib::ASF::Tag& tag) {
    const auto written = readValues(tag);
    for (const auto& [name, value] : loaded.values) {
        if (loaded.changed[name] && written.at(name) != value) return false;
    }
    return true;
}

std::uint64_t littleEndian64(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// The size of the header object at the start of `fd` (a file of `fileSize`
// bytes); 0 when it does not start with a sound ASF header.
std::uint64_t headerSize(int fd, std::uint64_t fileSize) {
    unsigned char prefix[kAsfHeaderPrefixBytes];
    if (::pread(fd, prefix, sizeof prefix, 0) != ssize_t(sizeof prefix)) return 0;
    if (std::memcmp(prefix, kAsfHeaderGuid, sizeof kAsfHeaderGuid) != 0) return 0;
    const std::uint64_t size = littleEndian64(prefix + 16);
    if (size < kAsfHeaderPrefixBytes || size > fileSize || size > kMaxHeaderBytes) return 0;
    return size;
}

// The header of `fd` with the loaded values written into it, read back;
// empty when TagLib could not write or read them.
TagLib::ByteVector newHeader(int fd, std::uint64_t size) {
    TagLib::ByteVector bytes(static_cast<unsigned int>(size), 0);
    if (::pread(fd, bytes.data(), size, 0) != ssize_t(size)) return {};
    TagLib::ByteVectorStream stream(bytes);
    {
        TagLib::ASF::File header(&stream, false);
        if (!header.isValid() || !header.tag()) return {};
        for (const auto& [name, value] : loaded.values) {
            if (loaded.changed[name]) applyValue(*header.tag(), name, value);
        }
        if (!header.save()) return {};
    }
    stream.seek(0);
    TagLib::ASF::File check(&stream, false);
    if (!check.isValid() || !check.tag() || !changedValuesIn(*check.tag())) return {};
    return *stream.data();
}

bool syncFolder(const std::string& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The new file `copy`: the new header, then the bytes after the old header
// of the recording open as `in`, synced and checked. 0 or an error code;
// the caller removes the copy on failure.
unsigned writeCopy(const UniqueFd& in, const std::string& copy, const std::string& folder) {
    struct stat source {};
    if (::fstat(in.get(), &source) != 0) return failedWith(TARVIX_TAGS_UNREADABLE);
    const std::uint64_t fileSize = std::uint64_t(source.st_size);
    const std::uint64_t oldHeader = headerSize(in.get(), fileSize);
    if (oldHeader == 0) return failedWith(TARVIX_TAGS_UNREADABLE, 0);
    const TagLib::ByteVector header = newHeader(in.get(), oldHeader);
    if (header.isEmpty()) return failedWith(TARVIX_TAGS_WRITE_FAILED, 0);
    const std::uint64_t dataBytes = fileSize - oldHeader;
    const std::uint64_t newSize = header.size() + dataBytes;
    if (!tarvix::hasFreeSpace(folder, newSize + kFreeSpaceReserve)) {
        return failedWith(TARVIX_TAGS_NO_SPACE, ENOSPC);
    }

    UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return failedWith(TARVIX_TAGS_COPY_FAILED);
    errno = 0;
    if (!writeAll(out.get(), header.data(), header.size()) ||
        !tarvix::appendFileRange(in.get(), oldHeader, dataBytes, out.get())) {
        return failedWith(TARVIX_TAGS_COPY_FAILED);
    }
    struct stat written {};
    if (::fsync(out.get()) != 0 || ::fstat(out.get(), &written) != 0 || !out.close()) {
        return failedWith(TARVIX_TAGS_WRITE_FAILED);
    }
    if (std::uint64_t(written.st_size) != newSize) return failedWith(TARVIX_TAGS_CHECK_FAILED, 0);
    TagLib::ASF::File check(copy.c_str(), false);
    if (!check.isValid() || !check.tag() || !changedValuesIn(*check.tag())) {
        return failedWith(TARVIX_TAGS_CHECK_FAILED, 0);
    }
    return 0;
}

// The checked copy put in the recording's place, if that is still the file
// open as `in`, which it was made from. 0 or an error code; `copyIsOurs` is
// false when the copy's name now holds another program's file (which must
// stay).
unsigned replaceRecording(const std::string& copy, const std::string& path, const UniqueFd& in,
                          bool& copyIsOurs) {
    const tarvix::ReplaceResult replaced = tarvix::replaceIfStillSame(copy, path, in.get());
    switch (replaced.outcome) {
        case tarvix::ReplaceOutcome::Replaced:
            return 0;
        case tarvix::ReplaceOutcome::PathGone:
            return failedWith(TARVIX_TAGS_FILE_GONE, ENOENT);
        case tarvix::ReplaceOutcome::PathChanged:
            return failedWith(TARVIX_TAGS_FILE_CHANGED, 0);
        case tarvix::ReplaceOutcome::ForeignFileAtReplacement:
            copyIsOurs = false;
            return failedWith(TARVIX_TAGS_FILE_CHANGED, replaced.error);
        case tarvix::ReplaceOutcome::Failed:
            break;
    }
    return failedWith(TARVIX_TAGS_REPLACE_FAILED, replaced.error);
}

}  // namespace

extern "C" {

int mp3infp_GetVer(void) {
    return TARVIX_TAGS_VERSION;
}

unsigned mp3infp_Load(void*, const char* path) {
    loaded = Loaded{};
    lastErrno = 0;
    if (!path) return TARVIX_TAGS_UNREADABLE;
    struct stat info {};
    if (::stat(path, &info) != 0) return failedWith(TARVIX_TAGS_UNREADABLE);
    if (!S_ISREG(info.st_mode)) return failedWith(TARVIX_TAGS_UNREADABLE, EISDIR);
    TagLib::ASF::File file(path, false);
    if (!file.isValid() || !file.tag()) return failedWith(TARVIX_TAGS_UNREADABLE, 0);
    loaded.path = path;
    loaded.type = kTypeAsf;
    loaded.values = readValues(*file.tag());
    return 0;
}

int mp3infp_GetType(void) {
    return loaded.type;
}

int mp3infp_GetValue(const char* name, char** value) {
    if (!value || loaded.type == 0 || !knownName(name)) return 0;
    loaded.returned = loaded.values[name];
    *value = loaded.returned.data();
    return 1;
}

int mp3infp_SetValue(const char* name, const char* value) {
    if (!value || loaded.type == 0 || !knownName(name)) return 0;
    loaded.values[name] = value;
    loaded.changed[name] = true;
    return 1;
}

unsigned mp3infp_Save(const char* path) {
    lastErrno = 0;
    if (!path || loaded.type == 0 || loaded.path != path) return TARVIX_TAGS_NOT_LOADED;
    const fs::path target(path);
    const std::string folder =
        target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Hidden, and not ending in .wmv: never taken for a recording. The
    // program removes one left by a crash at its next start by this name.
    const std::string copy = tarvix::workingFilePath(path, ".tags");
    // Open until the end: the recording's inode cannot be reused meanwhile,
    // so its number names it alone when the copy replaces it.
    UniqueFd in(::open(path, O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        return failedWith(errno == ENOENT ? TARVIX_TAGS_FILE_GONE : TARVIX_TAGS_UNREADABLE);
    }
    bool copyIsOurs = true;
    unsigned code = writeCopy(in, copy, folder);
    if (code == 0) code = replaceRecording(copy, path, in, copyIsOurs);
    if (code != 0) {
        if (copyIsOurs) ::unlink(copy.c_str());
        return code;
    }
    syncFolder(folder);
    for (auto& [name, changed] : loaded.changed) changed = false;
    return 0;
}

int tarvix_tags_LastErrno(void) {
    return lastErrno;
}

unsigned mp3infp_ViewProp(void*, const char*, unsigned) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_GetTagType(void) {
    return 0;
}
unsigned mp3infp_SetConf(const char*, const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_MakeId3v1(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_DelId3v1(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_MakeId3v2(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_DelId3v2(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_MakeRMP(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_DelRMP(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_MakeApeTag(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}
unsigned mp3infp_mp3_DelApeTag(const char*) {
    return TARVIX_TAGS_NOT_SUPPORTED;
}

}  // extern "C"
