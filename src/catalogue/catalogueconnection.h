#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The program's one connection to the catalogue: a SQLite file opened
// read-only. Opening probes the file, since SQLite itself opens lazily: a
// missing file, a folder or a file that is not a database fails here with the
// engine's message, as a PlatformError.
class CatalogueConnection
{
public:
    CatalogueConnection();
    ~CatalogueConnection();
    CatalogueConnection(const CatalogueConnection &) = delete;
    CatalogueConnection &operator=(const CatalogueConnection &) = delete;

    void open(const QString &databaseFile);
    void close();
    bool isOpen() const;
    QString databaseFile() const { return m_file; }
    QSqlDatabase database() const;

    // The engine's own wording of a failure.
    static QString engineMessage(const QSqlError &error);

private:
    QString m_connectionName;
    QString m_file;
};
