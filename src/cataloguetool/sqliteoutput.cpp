#include "sqliteoutput.h"

#include "safefile.h"
#include "toolerror.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Whether SQLite failed to write the file itself (a full disk, an I/O error),
// rather than refused a statement or a row.
bool isWriteFailure(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    constexpr int readOnly = 8, ioError = 10, full = 13, cannotOpen = 14;
    return ok && (code == readOnly || code == ioError || code == full || code == cannotOpen);
}

} // namespace

SqliteOutput::SqliteOutput(const QString &output)
    : m_output(output), m_temporary(std::make_unique<QTemporaryFile>(output + QStringLiteral(".build-XXXXXX")))
{
    if (!m_temporary->open())
        throw ToolError(QStringLiteral("%1: cannot write a file beside it: %2").arg(output, m_temporary->errorString()));
    m_temporary->close();

    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("norvela-catalogue-output-%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_temporary->fileName());
    if (!db.open())
        throw ToolError(QStringLiteral("%1: %2").arg(m_temporary->fileName(), db.lastError().text()));
    m_query = std::make_unique<QSqlQuery>(db);
    // No journal file beside the output: a failed build is thrown away whole.
    exec(QStringLiteral("PRAGMA journal_mode = OFF"));
}

SqliteOutput::~SqliteOutput()
{
    m_query.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase SqliteOutput::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

void SqliteOutput::exec(const QString &sql)
{
    m_preparedSql.clear();
    if (!m_query->exec(sql))
        throw failure(sql);
}

void SqliteOutput::exec(const QString &sql, const QVariantList &values, const QString &where)
{
    if (sql != m_preparedSql) {
        m_preparedSql.clear();
        if (!m_query->prepare(sql))
            throw ToolError(sql + QStringLiteral(": ") + m_query->lastError().text());
        m_preparedSql = sql;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query->bindValue(int(i), values.at(i));
    if (!m_query->exec())
        throw failure(where);
}

ToolError SqliteOutput::failure(const QString &context) const
{
    const QSqlError error = m_query->lastError();
    if (isWriteFailure(error))
        return ToolError(QStringLiteral("%1: cannot be written: %2").arg(m_output, error.databaseText()));
    return ToolError(context + QStringLiteral(": ") + error.text());
}

void SqliteOutput::commit()
{
    m_query.reset();
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    const SafeFile::Contents built = SafeFile::read(m_temporary->fileName());
    if (!built.error.isEmpty() || built.missing)
        throw ToolError(QStringLiteral("%1: %2").arg(m_temporary->fileName(), built.error));
    if (const auto failure = SafeFile::write(m_output, built.bytes))
        throw ToolError(QStringLiteral("%1: %2").arg(m_output, *failure));
}

QString SqliteOutput::quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}
