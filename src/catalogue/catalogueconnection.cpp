#include "catalogueconnection.h"

#include "libpqcalls.h"
#include "platformerror.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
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

// libpq's connection under Qt's PostgreSQL driver, or none.
PGconn *serverHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type after libpq's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

constexpr int kDefaultConnectTimeoutSeconds = 5;

} // namespace

bool CatalogueConnection::isServerAddress(const QString &name)
{
    return name.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
           || name.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

QString CatalogueConnection::location(const QString &dataBasePath, const QString &dataBaseName)
{
    return isServerAddress(dataBaseName) ? dataBaseName : dataBasePath + dataBaseName;
}

void CatalogueConnection::requireReachable() const
{
    if (!m_unreachable.isEmpty())
        throw PlatformError(m_unreachable);
}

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
    m_dialect = Statements::Dialect::SQLite;
    m_writeWarning.clear();
    m_unreachable.clear();
    if (isServerAddress(databaseFile)) {
        openServer(databaseFile);
        return;
    }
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
    if (!probe.exec(Statements::probe(Statements::Dialect::SQLite))) {
        const QString message = engineMessage(probe.lastError());
        probe = QSqlQuery();
        db = QSqlDatabase();
        close();
        throw PlatformError(message + QStringLiteral(": ") + databaseFile);
    }
}

QString CatalogueConnection::serverConnectOptions(const QString &address)
{
    // libpq reads the address itself; what it holds is handed on as its
    // keywords, with a bounded wait for the server added.
    const LibPqCalls &pq = LibPqCalls::get();
    char *parseError = nullptr;
    PQconninfoOption *parsed = pq.conninfoParse(address.toUtf8().constData(), &parseError);
    if (!parsed) {
        const QString why = parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("out of memory");
        if (parseError)
            pq.freemem(parseError);
        throw PlatformError(QStringLiteral("'%1' is not a usable PostgreSQL address: %2").arg(address, why));
    }
    QStringList options;
    bool hasTimeout = false;
    QString refusal;
    for (const PQconninfoOption *o = parsed; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromLatin1(o->keyword);
        QString value = QString::fromUtf8(o->val);
        if (key == QStringLiteral("password")) {
            refusal = QStringLiteral("the catalogue address holds a password; the settings never keep one. Remove "
                                     "it and put it in ~/.pgpass, or name a service of pg_service.conf with "
                                     "?service=NAME");
            break;
        }
        if (value.contains(u';')) {
            refusal = QStringLiteral("the catalogue address's %1 holds a ';', which cannot be passed on").arg(key);
            break;
        }
        hasTimeout = hasTimeout || key == QStringLiteral("connect_timeout");
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        options.append(key + QStringLiteral("='") + value + u'\'');
    }
    pq.conninfoFree(parsed);
    if (!refusal.isEmpty())
        throw PlatformError(refusal);
    if (!hasTimeout && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        options.append(QStringLiteral("connect_timeout=%1").arg(kDefaultConnectTimeoutSeconds));
    return options.join(u';');
}

void CatalogueConnection::openServer(const QString &address)
{
    m_dialect = Statements::Dialect::PostgreSQL;
    const QString options = serverConnectOptions(address);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw PlatformError(QStringLiteral("Qt's PostgreSQL driver QPSQL is not installed (Debian package "
                                           "libqt6sql6-psql)"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setConnectOptions(options);
    db = QSqlDatabase();
    connectServer();
    if (!m_unreachable.isEmpty()) {
        const QString message = m_unreachable;
        close();
        throw PlatformError(message);
    }

    // Whether the role could change the catalogue: it should only read.
    QSqlQuery q(database());
    q.setForwardOnly(true);
    QString writable;
    if (q.exec(Statements::writableTable()) && q.next())
        writable = q.value(0).toString();
    QString role;
    bool canCreate = false;
    if (q.exec(Statements::canCreateTables()) && q.next()) {
        role = q.value(0).toString();
        canCreate = q.value(1).toBool();
    }
    q.finish();
    if (!writable.isEmpty() || canCreate) {
        const QString what = !writable.isEmpty()
                                 ? QStringLiteral("change the catalogue's tables (%1 among them)").arg(writable)
                                 : QStringLiteral("create tables in the catalogue's schema");
        m_writeWarning = QStringLiteral("The catalogue server lets the role %1 %2. The programs only read the "
                                        "catalogue; connect them with a role that can only read it.")
                             .arg(role, what);
    }
}

void CatalogueConnection::connectServer()
{
    m_unreachable.clear();
    m_transactionVersion.reset();
    m_inTransaction = false;
    QSqlDatabase db = database();
    if (!db.open()) {
        m_unreachable = engineMessage(db.lastError());
        if (m_unreachable.isEmpty())
            m_unreachable = QStringLiteral("the catalogue server cannot be reached");
        db.close();
        return;
    }
    ++m_generation;
    QSqlQuery q(db);
    m_hasVersionTable = q.exec(Statements::hasVersionTable()) && q.next() && q.value(0).toBool();
}

bool CatalogueConnection::serverConnectionBad() const
{
    PGconn *c = serverHandle(database());
    return !c || LibPqCalls::get().status(c) != CONNECTION_OK;
}

bool CatalogueConnection::serverTransactionFailed() const
{
    PGconn *c = serverHandle(database());
    return c && LibPqCalls::get().transactionStatus(c) == PQTRANS_INERROR;
}

void CatalogueConnection::reconnect()
{
    // Statements prepared on the old connection go first, while nothing can
    // reach the server in their name.
    {
        QSqlDatabase db = database();
        db.close();
    }
    m_versionQuery.reset();
    m_beginQuery.reset();
    m_commitQuery.reset();
    m_lockQuery.reset();
    m_rollbackQuery.reset();
    if (beforeReconnect)
        beforeReconnect();
    connectServer();
}

bool CatalogueConnection::execPlain(const QString &sql)
{
    QSqlQuery q(database());
    return q.exec(sql);
}

bool CatalogueConnection::beginServerRead()
{
    m_transactionVersion.reset();
    m_inTransaction = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    if (!isOpen() || serverConnectionBad())
        reconnect();
    for (int attempt = 0; attempt < 2 && m_unreachable.isEmpty(); ++attempt) {
        // A catalogue loaded without the version table may get one from a
        // push at any time; it is looked for outside the transaction.
        if (!m_hasVersionTable) {
            QSqlQuery q(database());
            m_hasVersionTable = q.exec(Statements::hasVersionTable()) && q.next() && q.value(0).toBool();
        }
        if (execPlain(Statements::beginRead(m_dialect))) {
            if (!m_hasVersionTable || execPlain(Statements::lockVersionShared())) {
                m_inTransaction = true;
                return true;
            }
            execPlain(Statements::rollback());
            if (!serverConnectionBad()) {
                m_hasVersionTable = false;   // dropped since: read without it
                continue;
            }
        }
        // A BEGIN fails when the server has gone: connect again, once.
        reconnect();
    }
    return false;
}

void CatalogueConnection::close()
{
    m_versionQuery.reset();
    m_beginQuery.reset();
    m_commitQuery.reset();
    m_lockQuery.reset();
    m_rollbackQuery.reset();
    m_transactionVersion.reset();
    m_inTransaction = false;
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
    if (m_dialect == Statements::Dialect::PostgreSQL) {
        requireReachable();
        // Within one transaction the snapshot, and so the version, stays.
        if (m_inTransaction && m_transactionVersion)
            return *m_transactionVersion;
        qint64 version = 0;
        if (m_hasVersionTable) {
            QSqlQuery &query = prepared(m_versionQuery, Statements::dataVersion(m_dialect));
            if (!query.exec())
                throw PlatformError(engineMessage(query.lastError()));
            version = query.next() ? query.value(0).toLongLong() : 0;
            query.finish();
        } else {
            // Without the version table no change can be told: each
            // transaction reads the catalogue afresh.
            version = --m_noVersion;
        }
        if (m_inTransaction)
            m_transactionVersion = version;
        return version;
    }
    QSqlQuery &query = prepared(m_versionQuery, QStringLiteral("PRAGMA data_version"));
    if (!query.exec() || !query.next())
        throw PlatformError(engineMessage(query.lastError()));
    const qint64 version = query.value(0).toLongLong();
    query.finish();
    return version;
}

CatalogueConnection::ReadTransaction::ReadTransaction(CatalogueConnection &connection) : m_connection(connection)
{
    if (m_connection.m_dialect == Statements::Dialect::PostgreSQL) {
        // The server's transaction, once a statement in it has failed,
        // refuses every further one: a selection that failed must not fail
        // the next, so a failed transaction is begun again.
        if (m_connection.m_readDepth++ == 0) {
            m_began = m_connection.beginServerRead();
        } else if (m_connection.m_inTransaction && m_connection.serverTransactionFailed()) {
            m_connection.execPlain(Statements::rollback());
            m_connection.beginServerRead();
        }
        return;
    }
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
    if (m_connection.m_dialect == Statements::Dialect::PostgreSQL) {
        if (--m_connection.m_readDepth == 0 && m_connection.m_inTransaction) {
            // COMMIT ends a failed transaction as well; on a lost connection
            // the next transaction connects again.
            m_connection.execPlain(Statements::commit());
            m_connection.m_inTransaction = false;
            m_connection.m_transactionVersion.reset();
        }
        return;
    }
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
