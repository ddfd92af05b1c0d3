#include "platform/linux/freedesktop_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvix {

bool FreedesktopTrash::moveToTrash(const std::string& path) {
    const QString source = QString::fromStdString(path);
    if (!QFileInfo::exists(source)) return false;
    // Without the user's data folder Qt 6.4 "trashes" into ./files of the
    // current directory and still reports success; make sure it exists.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) return false;

    QString inTrash;
    if (!QFile::moveToTrash(source, &inTrash)) return false;
    // The home trash or a volume's own .Trash-<uid>: either way a "files"
    // folder inside a trash folder.
    const QFileInfo arrived(inTrash);
    const QString folder = arrived.absoluteDir().absolutePath();
    const bool inTrashFolder = folder.endsWith("/Trash/files") || folder.contains("/.Trash");
    if (!arrived.exists() || !inTrashFolder) {
        // Somewhere that is no trash: put it back rather than lose track of it.
        if (arrived.exists()) QFile::rename(inTrash, source);
        return false;
    }
    return !QFileInfo::exists(source);
}

}  // namespace tarvix
