#include "catalogueconnection.h"

#include "platformerror.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sys/statvfs.h>

namespace {

// Whether the file's header marks it as being in WAL journal mode (its read
// and write format versions are 2 then, 1 with a rollback journal).
bool inWalMode(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;   // SQLite reports what is wrong with it
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.startsWith(QByteArray("SQLite format 3\0", 16))
           && (header.at(18) == 2 || header.at(19) == 2);
}

bool onReadOnlyFileSystem(const QString &file)
{
    struct statvfs fs;
    return statvfs(QFile::encodeName(file).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

} // namespace

QString CatalogueConnection::engineMessage(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

CatalogueConnection::CatalogueConnection()
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("ADOConnection1-%1").arg(counter.fetchAndAddRelaxed(1));
}

CatalogueConnection::~CatalogueConnection()
{
    close();
}

void CatalogueConnection::open(const QString &databaseFile)
{
    close();
    m_file = databaseFile;
    // An empty name would give SQLite's private temporary database, and a
    // folder or an empty file would open as an empty one; none is a catalogue.
    const QFileInfo info(databaseFile);
    if (databaseFile.isEmpty() || !info.exists())
        throw PlatformError(QStringLiteral("unable to open database file: '%1' does not exist").arg(databaseFile));
    if (info.isDir())
        throw PlatformError(QStringLiteral("unable to open database file: '%1' is a folder").arg(databaseFile));
    if (info.size() == 0)
        throw PlatformError(QStringLiteral("file is not a database: '%1' is empty").arg(databaseFile));

    // A reader of a catalogue in WAL journal mode needs the -shm index beside
    // it: SQLite creates it and an empty -wal log and, as this connection may
    // not write, leaves both behind; on a read-only file system it cannot
    // create them and the open fails. There nothing can change the file, so
    // it is opened as immutable, without locks or index. Elsewhere another
    // program may be writing to it through the log, which an immutable reader
    // would not see, so the catalogue is refused with the way out.
    QString name = databaseFile;
    QString options = QStringLiteral("QSQLITE_OPEN_READONLY");
    if (inWalMode(databaseFile)) {
        if (!onReadOnlyFileSystem(databaseFile))
            throw PlatformError(QStringLiteral("'%1' is in WAL journal mode; the program reads such a catalogue "
                                               "only from a read-only medium, since elsewhere it would leave -wal "
                                               "and -shm files beside it. Switch it back to the rollback journal, "
                                               "for example with: sqlite3 FILE \"PRAGMA journal_mode=DELETE\"")
                                    .arg(databaseFile));
        const QFileInfo log(databaseFile + QStringLiteral("-wal"));
        if (log.exists() && log.size() > 0)
            throw PlatformError(QStringLiteral("'%1' is in WAL journal mode and its log '%2' holds changes not "
                                               "yet written into it, which cannot be done on a read-only medium. "
                                               "Open it once where it can be written, then copy it again.")
                                    .arg(databaseFile, log.filePath()));
        name = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
               + QStringLiteral("?mode=ro&immutable=1");
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString message = engineMessage(db.lastError());
        db = QSqlDatabase();
        close();
        throw PlatformError(message);
    }
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString message = engineMessage(probe.lastError());
        probe = QSqlQuery();
        db = QSqlDatabase();
        close();
        throw PlatformError(message + QStringLiteral(": ") + databaseFile);
    }
}

void CatalogueConnection::close()
{
    m_versionQuery.reset();
    m_beginQuery.reset();
    m_commitQuery.reset();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool CatalogueConnection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName)
           && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase CatalogueConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery &CatalogueConnection::prepared(std::unique_ptr<QSqlQuery> &slot, const QString &sql)
{
    if (!slot) {
        auto query = std::make_unique<QSqlQuery>(database());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            throw PlatformError(engineMessage(query->lastError()));
        slot = std::move(query);
    }
    return *slot;
}

qint64 CatalogueConnection::dataVersion()
{
    QSqlQuery &query = prepared(m_versionQuery, QStringLiteral("PRAGMA data_version"));
    if (!query.exec() || !query.next())
        throw PlatformError(engineMessage(query.lastError()));
    const qint64 version = query.value(0).toLongLong();
    query.finish();
    return version;
}

CatalogueConnection::ReadTransaction::ReadTransaction(CatalogueConnection &connection) : m_connection(connection)
{
    // When the transaction cannot begin, each statement runs on its own, as
    // it would without one.
    if (m_connection.m_readDepth++ == 0 && m_connection.isOpen()) {
        try {
            m_began = m_connection.prepared(m_connection.m_beginQuery, QStringLiteral("BEGIN")).exec();
        } catch (const PlatformError &) {
        }
    }
}

CatalogueConnection::ReadTransaction::~ReadTransaction()
{
    if (--m_connection.m_readDepth == 0 && m_began) {
        bool ended = false;
        try {
            ended = m_connection.prepared(m_connection.m_commitQuery, QStringLiteral("COMMIT")).exec();
        } catch (const PlatformError &) {
        }
        // A transaction left open would keep other programs from writing.
        if (!ended)
            m_connection.database().rollback();
    }
}
