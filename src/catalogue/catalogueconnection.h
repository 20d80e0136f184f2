#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>

class QSqlQuery;

// The program's one connection to the catalogue: a SQLite file opened
// read-only, which never leaves a file beside it. Opening probes the file,
// since SQLite itself opens lazily: a missing file, a folder or a file that is
// not a database fails here with the engine's message, as a PlatformError. A
// catalogue in WAL journal mode is read only from a read-only file system (as
// immutable) and refused elsewhere.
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

    // Keeps one read transaction over the statements sent while it lives:
    // they see one state of the file and the file is locked and checked for
    // changes once, not before every statement. Nested ones join the
    // outermost. Other programs can write again once it ends.
    class ReadTransaction
    {
    public:
        explicit ReadTransaction(CatalogueConnection &connection);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction &) = delete;
        ReadTransaction &operator=(const ReadTransaction &) = delete;

    private:
        CatalogueConnection &m_connection;
        bool m_began = false;
    };

    // A number that changes whenever another connection has changed the
    // file since it was last asked (this one never writes): what was read
    // from the catalogue before is still current while it stays the same.
    qint64 dataVersion();

    // The engine's own wording of a failure.
    static QString engineMessage(const QSqlError &error);

private:
    QString m_connectionName;
    QString m_file;
    // Prepared once: each is sent for every selection.
    QSqlQuery &prepared(std::unique_ptr<QSqlQuery> &slot, const QString &sql);
    std::unique_ptr<QSqlQuery> m_versionQuery;
    std::unique_ptr<QSqlQuery> m_beginQuery;
    std::unique_ptr<QSqlQuery> m_commitQuery;
    int m_readDepth = 0;
};
