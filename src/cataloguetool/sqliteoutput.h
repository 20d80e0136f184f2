#pragma once

#include "toolerror.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryFile>
#include <QVariantList>

#include <memory>

// A SQLite file the tool writes: the database is built in a temporary file
// beside the output and put in the output's place only by commit(), the way
// SafeFile writes (synced, renamed over the old file). Until then, and after
// any failure, the output stays as it was and the temporary file goes away
// with this object.
class SqliteOutput
{
public:
    // Throws ToolError when no temporary file can be made beside output.
    explicit SqliteOutput(const QString &output);
    ~SqliteOutput();
    SqliteOutput(const SqliteOutput &) = delete;
    SqliteOutput &operator=(const SqliteOutput &) = delete;

    QSqlDatabase database() const;

    // Runs a statement; throws ToolError with the engine's message.
    void exec(const QString &sql);
    // Runs a statement with values bound to its '?' marks; where names the
    // source row in the message of a failure.
    void exec(const QString &sql, const QVariantList &values, const QString &where);

    // Closes the database and puts it in the output's place.
    void commit();

    // An identifier quoted for SQLite: in double quotes, quotes doubled.
    static QString quoted(const QString &identifier);

private:
    // The last statement's failure: the output named when the file could
    // not be written, else context and the engine's message.
    ToolError failure(const QString &context) const;

    QString m_output;
    QString m_connection;
    std::unique_ptr<QTemporaryFile> m_temporary;
    QString m_preparedSql;
    std::unique_ptr<class QSqlQuery> m_query;
};
