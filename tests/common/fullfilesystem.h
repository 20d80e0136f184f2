#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted over a temporary folder, for tests of what happens
// when a disk fills up. Mounting needs root; valid() is false otherwise and
// reason() says why, for QSKIP. Unmounted when destroyed.
class FullFileSystem
{
public:
    explicit FullFileSystem(const QString &size = QStringLiteral("4m"));
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool valid() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the file system to its last byte with a filler file; true when
    // a further write of even one byte fails for want of space.
    bool fill();
    // Shrinks the file system to what it holds now, so nothing more fits.
    bool shrinkToUsed();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};
