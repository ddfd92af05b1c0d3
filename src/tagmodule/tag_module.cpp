// The memo tag module: ASF tags through TagLib. A save never touches the
// recording until a complete, checked copy with the new tags exists beside
// it: the copy gets the tags, is read back, synced and renamed over the
// original, so a crash or a full disk in the middle leaves the recording as
// it was.
#include "tagmodule/tag_module.h"

#include <fcntl.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one thread loaded: the module may serve the memo command on the UI
// thread and a catalogue rebuild on its worker at the same time.
struct Loaded {
    std::string path;
    int type = 0;
    std::map<std::string, std::string> values;  // tag name -> UTF-8 text
    std::map<std::string, bool> changed;
    std::string returned;  // keeps GetValue's text alive until the next call
};
thread_local Loaded loaded;

constexpr int kTypeAsf = 5;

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

bool syncPath(const std::string& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The working copy of `path` with the loaded values written into it and
// read back. 0 or an error code; the copy is removed on failure.
unsigned writeCopy(const std::string& path, const std::string& copy) {
    std::error_code ec;
    fs::remove(copy, ec);
    if (!fs::copy_file(path, copy, ec) || ec) {
        fs::remove(copy, ec);
        return TARVIX_TAGS_COPY_FAILED;
    }
    {
        TagLib::ASF::File file(copy.c_str(), false);
        if (!file.isValid() || !file.tag()) return TARVIX_TAGS_WRITE_FAILED;
        for (const auto& [name, value] : loaded.values) {
            if (loaded.changed[name]) applyValue(*file.tag(), name, value);
        }
        if (!file.save()) return TARVIX_TAGS_WRITE_FAILED;
    }
    TagLib::ASF::File check(copy.c_str(), false);
    if (!check.isValid() || !check.tag()) return TARVIX_TAGS_CHECK_FAILED;
    const auto written = readValues(*check.tag());
    for (const auto& [name, value] : loaded.values) {
        if (loaded.changed[name] && written.at(name) != value) return TARVIX_TAGS_CHECK_FAILED;
    }
    return syncPath(copy, false) ? 0 : TARVIX_TAGS_WRITE_FAILED;
}

}  // namespace

extern "C" {

int mp3infp_GetVer(void) {
    return TARVIX_TAGS_VERSION;
}

unsigned mp3infp_Load(void*, const char* path) {
    loaded = Loaded{};
    if (!path) return TARVIX_TAGS_UNREADABLE;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return TARVIX_TAGS_UNREADABLE;
    TagLib::ASF::File file(path, false);
    if (!file.isValid() || !file.tag()) return TARVIX_TAGS_UNREADABLE;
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
    if (!path || loaded.type == 0 || loaded.path != path) return TARVIX_TAGS_NOT_LOADED;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Hidden, and not ending in .wmv: never taken for a recording.
    const std::string copy = (folder / ("." + target.filename().string() + ".tags")).string();
    unsigned code = writeCopy(path, copy);
    if (code == 0 && std::rename(copy.c_str(), path) != 0) code = TARVIX_TAGS_REPLACE_FAILED;
    if (code != 0) {
        std::error_code ec;
        fs::remove(copy, ec);
        return code;
    }
    syncPath(folder.string(), true);
    for (auto& [name, changed] : loaded.changed) changed = false;
    return 0;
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
