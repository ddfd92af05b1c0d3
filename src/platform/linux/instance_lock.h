#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace tarvix {

// One running copy per user: a lock file named after the window title in the
// user's runtime directory. The lock is released when the process ends, also
// after a crash (QLockFile detects the stale lock of a dead process).
class InstanceLock {
  public:
    explicit InstanceLock(const QString& windowTitle);
    // False when another live copy holds the lock.
    bool acquire();

  private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tarvix
