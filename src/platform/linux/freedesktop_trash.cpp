#include "platform/linux/freedesktop_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvix {

bool FreedesktopTrash::moveToTrash(const std::string& path) {
    std::string where;
    const std::string why = move(path, where);
    if (why.empty()) {
        log_.info("trash", "moved to the trash: " + path + " -> " + where);
    } else {
        log_.warn("trash", "not moved to the trash: " + path + ": " + why);
    }
    return why.empty();
}

std::string FreedesktopTrash::move(const std::string& path, std::string& where) {
    const QString source = QString::fromStdString(path);
    if (!QFileInfo::exists(source)) return "no such file";
    // Without the user's data folder Qt 6.4 "trashes" into ./files of the
    // current directory and still reports success; make sure it exists.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) return "no data folder for a trash";

    QString inTrash;
    if (!QFile::moveToTrash(source, &inTrash)) return "the trash refused it";
    // The home trash or a volume's own .Trash-<uid>: either way a "files"
    // folder inside a trash folder.
    const QFileInfo arrived(inTrash);
    const QString folder = arrived.absoluteDir().absolutePath();
    const bool inTrashFolder = folder.endsWith("/Trash/files") || folder.contains("/.Trash");
    if (!arrived.exists() || !inTrashFolder) {
        // Somewhere that is no trash: put it back rather than lose track of it.
        if (arrived.exists()) QFile::rename(inTrash, source);
        return "it did not arrive in a trash folder";
    }
    if (QFileInfo::exists(source)) return "it is still in its place";
    where = inTrash.toStdString();
    return {};
}

}  // namespace tarvix
