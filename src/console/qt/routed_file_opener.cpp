/*
 * Hands a file's path to the desktop as a local URL and returns whether the request was accepted.
 */
#include "console/qt/routed_file_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace routed::qt {

bool DesktopFileOpener::open(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

} // namespace routed::qt
