#include "catalogueconnection.h"

#include "platformerror.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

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

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(databaseFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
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
