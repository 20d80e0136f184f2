#include "savelocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SaveLocation {

QString documentsFolder()
{
    const QString home = QDir::homePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return home;
    // A folder the user cannot write to is no better than none: the save
    // would fail only after the user has chosen the name.
    if (QDir().mkpath(documents) && QFileInfo(documents).isWritable())
        return documents;
    return home;
}

QString saveFailedText(const QString &file, const QString &reason)
{
    return QStringLiteral("فایل «%1» ذخیره نشد: %2\nپوشهٔ دیگری را برگزینید و دوباره ذخیره کنید.")
        .arg(QDir::toNativeSeparators(file), reason);
}

} // namespace SaveLocation
