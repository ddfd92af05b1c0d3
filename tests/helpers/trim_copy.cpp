// A trim in a process of its own, for the test that kills it: runs one
// RecordingRewriter trim and reports its progress on stdout, one line each:
//   N        frames done so far (again and again while it runs)
//   end E    when it ended (E: the RewriteEnd as a number)
//
// trim_copy SOURCE DESTINATION FIRST_FRAME FRAMES
#include <cstdio>
#include <cstdlib>

#include "video/recording_rewrite.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    tarvix::RecordingRewriter rewriter;
    if (!rewriter.start({argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::nullopt}))
        return 1;
    while (!rewriter.waitFinished(1)) {
        std::printf("%d\n", rewriter.framesDone());
        std::fflush(stdout);
    }
    std::printf("end %d\n", int(rewriter.end()));
    return 0;
}
