#pragma once
// The tag module's entry points, looked up by name after the module is
// loaded (the program never links against it). One file is loaded at a time
// per calling thread: Load, then GetType / GetValue / SetValue, then Save.
//
// Type codes (mp3infp_GetType):
//   0  nothing loaded, or a file kind without tags here
//   5  ASF: .wmv, .wma, .asf (the recordings)
// Codes 1-4 and 6-9 are not given out by this module.
//
// Tag names: "INAM" is the file's title (what players and ffprobe show as
// the title; the memo lives there), "ISBJ" its subject, "ICMT" its comment.
// Texts are UTF-8.
//
// Results: Load and Save give 0 for success, otherwise one of the error codes
// below; GetValue and SetValue give 1 for success and 0 otherwise.
//
// Save writes a new file beside the recording and puts it in the
// recording's place only while the recording's name still names the file it
// was made from: a recording deleted or replaced by another program
// meanwhile is left so (FILE_GONE, FILE_CHANGED), never overwritten.

#define TARVIX_TAGS_VERSION 0x0250  // what mp3infp_GetVer gives: 2.50

#define TARVIX_TAGS_NOT_LOADED 0x0001u      // Save without a Load of that file
#define TARVIX_TAGS_UNREADABLE 0x0002u      // the file is not a readable ASF file
#define TARVIX_TAGS_COPY_FAILED 0x0003u     // the working copy could not be made
#define TARVIX_TAGS_WRITE_FAILED 0x0004u    // TagLib could not write the tags
#define TARVIX_TAGS_CHECK_FAILED 0x0005u    // the written tags did not read back
#define TARVIX_TAGS_REPLACE_FAILED 0x0006u  // the copy could not replace the file
#define TARVIX_TAGS_NO_SPACE 0x0007u        // too little free space for the new file
#define TARVIX_TAGS_FILE_GONE 0x0008u       // the recording was removed while the copy was made
#define TARVIX_TAGS_FILE_CHANGED 0x0009u    // another file took the recording's name meanwhile
#define TARVIX_TAGS_NOT_SUPPORTED 0x00FFu   // an entry point this module does not serve

#ifdef __cplusplus
extern "C" {
#endif

#define TARVIX_TAGS_EXPORT __attribute__((visibility("default")))

TARVIX_TAGS_EXPORT int mp3infp_GetVer(void);
TARVIX_TAGS_EXPORT unsigned mp3infp_Load(void* window, const char* path);
TARVIX_TAGS_EXPORT int mp3infp_GetType(void);
TARVIX_TAGS_EXPORT int mp3infp_GetValue(const char* name, char** value);
TARVIX_TAGS_EXPORT int mp3infp_SetValue(const char* name, const char* value);
TARVIX_TAGS_EXPORT unsigned mp3infp_Save(const char* path);
// The errno of the last failed Load or Save on this thread (0 when the
// failure had none, such as tags that did not read back). Looked up only if
// present: an older module has no such entry.
TARVIX_TAGS_EXPORT int tarvix_tags_LastErrno(void);

// Present because callers look them up; they do nothing here.
TARVIX_TAGS_EXPORT unsigned mp3infp_ViewProp(void* window, const char* path, unsigned page);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_GetTagType(void);
TARVIX_TAGS_EXPORT unsigned mp3infp_SetConf(const char* name, const char* value);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_MakeId3v1(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_DelId3v1(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_MakeId3v2(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_DelId3v2(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_MakeRMP(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_DelRMP(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_MakeApeTag(const char* path);
TARVIX_TAGS_EXPORT unsigned mp3infp_mp3_DelApeTag(const char* path);

#ifdef __cplusplus
}
#endif
