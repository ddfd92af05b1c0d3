#include "platform/linux/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace tarvix {

InstanceLock::InstanceLock(const QString& windowTitle) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    // The title holds characters that are awkward in file names; its hash names
    // the same lock for every copy of this program version.
    const QByteArray hash =
        QCryptographicHash::hash(windowTitle.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    lock_ = std::make_unique<QLockFile>(dir + "/tarvix2-" + QString::fromLatin1(hash) + ".lock");
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
}

bool InstanceLock::acquire() {
    return lock_->tryLock(0);
}

}  // namespace tarvix
