#pragma once
#include <mutex>
#include <string>

namespace tarvix {

// The current directory when the main window initialised. The settings file,
// the catalogue and the default recording folder "gazou" live there. One
// object for the run, handed to whoever needs the folder; workers read it
// while the UI thread may capture it, hence the lock.
class ProgramFolder {
  public:
    ProgramFolder() = default;
    explicit ProgramFolder(std::string folder) : folder_(std::move(folder)) {}

    std::string get() const {
        std::lock_guard lock(mutex_);
        return folder_;
    }
    void set(const std::string& folder) {
        std::lock_guard lock(mutex_);
        folder_ = folder;
    }
    // Takes the current directory as the program folder.
    void capture();

  private:
    mutable std::mutex mutex_;
    std::string folder_;
};

}  // namespace tarvix
