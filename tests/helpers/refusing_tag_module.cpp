// A tag module that reads any file but refuses every value it is given, and
// would report success for a save: the program must report the refused
// value and never save, rather than take the save's 0 for a written memo.
#include "tagmodule/tag_module.h"

extern "C" {

int mp3infp_GetVer(void) {
    return TARVIX_TAGS_VERSION;
}
unsigned mp3infp_Load(void*, const char*) {
    return 0;
}
int mp3infp_GetType(void) {
    return 5;
}
int mp3infp_GetValue(const char*, char**) {
    return 0;
}
int mp3infp_SetValue(const char*, const char*) {
    return 0;
}
unsigned mp3infp_Save(const char*) {
    return 0;
}

}  // extern "C"
