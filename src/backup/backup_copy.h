#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvix {

enum class CopyOutcome {
    Copied,        // the copy is complete under the recording's name
    Waiting,       // the bytes are in the partial copy; `CopyBatch::finish` names it
    AlreadyThere,  // something of that name is in the folder: left alone
    Failed,        // nothing new under the recording's name; `reason` says why
    Stopped,       // a stop came during the copy: nothing new under the name
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Failed;
    std::string reason;
};

// The name a copy has in the backup folder while it is being written:
// hidden and not a recording's name, so neither the next backup nor a scan
// takes a half copy for a recording.
std::string partialCopyName(const std::string& fileName);

// Copies recordings into `folder` under their own file names, unless an
// entry of that name is there already (then nothing is touched). Each copy's
// bytes go to partialCopyName at once; `finish` then syncs the batch with one
// sync of the drive (and each part's own sync, which finds nothing left to
// write and reports that file's write errors), renames each part to the
// recording's name (never over an entry that appeared meanwhile) and syncs
// the folder once. One sync per batch instead of two per file: a backup runs
// at the speed of `cp` + `sync`, and still no copy counts before its bytes
// and its name are on the disk. A failure at any step (missing folder, full
// disk, unplugged drive, unreadable source), a stop, or a batch left
// unfinished removes the partial copies.
//
// `stopRequested` is asked between blocks of a few megabytes. With
// `folderFileSystem` given, a copy that finds the folder's path leading to
// another file system (the drive was unmounted under the backup) is removed
// and failed.
class CopyBatch {
  public:
    // A batch is finished at the latest after this many bytes or files, so
    // that a stop costs little work and few files stay open.
    static constexpr std::uint64_t kBatchBytes = 128ull << 20;
    static constexpr std::size_t kBatchFiles = 64;

    CopyBatch(std::string folder, std::function<bool()> stopRequested,
              std::optional<std::uint64_t> folderFileSystem = std::nullopt);
    ~CopyBatch();  // removes the partial copies not finished
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;

    // Writes `source` into its partial copy: Waiting, or AlreadyThere,
    // Failed or Stopped (then nothing of it is left in the folder). Its head
    // track, when it has one, goes with it as a companion: synced and named
    // in the same batch, never counted or reported as a recording.
    CopyResult add(const std::string& source);
    bool empty() const { return waiting_.empty(); }
    bool full() const { return bytes_ >= kBatchBytes || waiting_.size() >= kBatchFiles; }

    struct Finished {
        std::string source;
        CopyResult result;  // Copied, AlreadyThere or Failed
    };
    // Syncs and names the waiting copies (see the class comment); the batch
    // is empty after.
    std::vector<Finished> finish();
    // Removes the waiting copies; their sources, in the order added.
    std::vector<std::string> abandon();

  private:
    struct Waiting;
    CopyResult addFile(const std::string& source, bool companion);
    const std::string folder_;
    const std::function<bool()> stopRequested_;
    const std::optional<std::uint64_t> folderFileSystem_;
    // The folder itself: the parts are made, synced and named through it.
    int folderFd_ = -1;
    int folderError_ = 0;
    std::vector<std::unique_ptr<Waiting>> waiting_;
    std::uint64_t bytes_ = 0;
};

// One file as a batch of its own.
CopyResult copyIntoFolder(const std::string& source, const std::string& folder,
                          const std::function<bool()>& stopRequested,
                          std::optional<std::uint64_t> folderFileSystem = std::nullopt);

}  // namespace tarvix
