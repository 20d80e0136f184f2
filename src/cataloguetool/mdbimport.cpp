#include "mdbimport.h"

#include "sqliteoutput.h"
#include "toolerror.h"

#include <QByteArray>
#include <QFileInfo>
#include <QVariantList>

#include <mdbtools.h>

#include <memory>
#include <vector>

namespace {

// As mdb-export, so that a long memo is read whole.
constexpr size_t bindSize = 200000;

struct HandleCloser
{
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct TableFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

QString declaredType(const MdbColumn *column)
{
    switch (column->col_type) {
    case MDB_BOOL: return QStringLiteral("BOOLEAN");
    case MDB_BYTE: return QStringLiteral("TINYINT");
    case MDB_INT: return QStringLiteral("SMALLINT");
    case MDB_LONGINT:
    case MDB_COMPLEX: return QStringLiteral("INTEGER");
    case MDB_MONEY: return QStringLiteral("CURRENCY");
    case MDB_FLOAT: return QStringLiteral("FLOAT");
    case MDB_DOUBLE: return QStringLiteral("DOUBLE");
    case MDB_DATETIME: return QStringLiteral("DATETIME");
    case MDB_TEXT: return QStringLiteral("VARCHAR(%1)").arg(column->col_size > 0 ? column->col_size : 255);
    case MDB_MEMO: return QStringLiteral("TEXT");
    case MDB_OLE:
    case MDB_BINARY: return QStringLiteral("BLOB");
    case MDB_REPID: return QStringLiteral("GUID");
    case MDB_NUMERIC: return QStringLiteral("DECIMAL(%1,%2)").arg(column->col_prec).arg(column->col_scale);
    default: return QStringLiteral("TEXT");
    }
}

// The value of a column in the row just fetched; text is what mdbtools wrote
// into the column's bound buffer.
QVariant cellValue(MdbHandle *mdb, MdbColumn *column, const char *text, int length, const QString &where)
{
    switch (column->col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: {
        bool ok = false;
        const qlonglong n = QByteArray(text).toLongLong(&ok);
        if (!ok)
            throw ToolError(QStringLiteral("%1: '%2' is not a whole number").arg(where, QString::fromUtf8(text)));
        return n;
    }
    case MDB_MONEY: {
        bool ok = false;
        const double d = QByteArray(text).toDouble(&ok);
        if (!ok)
            throw ToolError(QStringLiteral("%1: '%2' is not an amount").arg(where, QString::fromUtf8(text)));
        return d;
    }
    // Read from the row itself: the text mdbtools writes rounds a single to
    // 8 digits, which does not always give the same single back.
    case MDB_FLOAT: return double(mdb_get_single(mdb->pg_buf, column->cur_value_start));
    case MDB_DOUBLE: return mdb_get_double(mdb->pg_buf, column->cur_value_start);
    case MDB_OLE: {
        size_t size = 0;
        void *bytes = mdb_ole_read_full(mdb, column, &size);
        const QByteArray value = bytes ? QByteArray(static_cast<const char *>(bytes), qsizetype(size)) : QByteArray("");
        free(bytes);
        return value;
    }
    case MDB_BINARY: return QByteArray(text, length);
    default: return QString::fromUtf8(text);
    }
}

void copyTable(MdbHandle *mdb, MdbCatalogEntry *entry, SqliteOutput &out, MdbImport::Result &result)
{
    const QString name = QString::fromUtf8(entry->object_name);
    const std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table)
        throw ToolError(QStringLiteral("table %1: cannot be read").arg(name));
    mdb_read_columns(table.get());
    mdb_rewind_table(table.get());

    const int count = int(table->num_cols);
    QStringList definitions, columns, marks;
    std::vector<std::vector<char>> buffers(static_cast<size_t>(count), std::vector<char>(bindSize));
    std::vector<int> lengths(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        const QString columnName = SqliteOutput::quoted(QString::fromUtf8(column->name));
        definitions.append(columnName + u' ' + declaredType(column));
        columns.append(columnName);
        marks.append(QStringLiteral("?"));
        mdb_bind_column(table.get(), c + 1, buffers[size_t(c)].data(), &lengths[size_t(c)]);
    }
    const QString quotedName = SqliteOutput::quoted(name);
    out.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName, definitions.join(QStringLiteral(", "))));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName, columns.join(u','), marks.join(u','));

    qint64 row = 0;
    while (mdb_fetch_row(table.get())) {
        ++row;
        const QString where = QStringLiteral("table %1, row %2").arg(name).arg(row);
        QVariantList values;
        for (int c = 0; c < count; ++c) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            // A boolean is never empty; any other column bound to nothing is.
            if (lengths[size_t(c)] == 0 && column->col_type != MDB_BOOL) {
                values.append(QVariant());
                continue;
            }
            values.append(cellValue(mdb, column, buffers[size_t(c)].data(), lengths[size_t(c)],
                                    QStringLiteral("%1, column %2").arg(where, QString::fromUtf8(column->name))));
        }
        out.exec(insert, values, where);
    }
    result.tables.append(name);
    result.rows += row;
}

} // namespace

namespace MdbImport {

Result copy(const QString &mdbFile, const QString &output, const Progress &progress)
{
    const QFileInfo info(mdbFile);
    if (!info.isFile())
        throw ToolError(QStringLiteral("%1: no such file").arg(mdbFile));
    if (!info.isReadable())
        throw ToolError(QStringLiteral("%1: cannot be read (no permission)").arg(mdbFile));
    const QByteArray path = QFile::encodeName(mdbFile);
    const std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(path.constData(), MDB_NOFLAGS));
    if (!mdb)
        throw ToolError(QStringLiteral("%1: not an Access database (mdbtools cannot open it)").arg(mdbFile));
    mdb_set_bind_size(mdb.get(), bindSize);
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw ToolError(QStringLiteral("%1: the list of tables cannot be read").arg(mdbFile));

    SqliteOutput out(output);
    out.exec(QStringLiteral("BEGIN"));
    Result result;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        try {
            const qint64 before = result.rows;
            copyTable(mdb.get(), entry, out, result);
            if (progress)
                progress(result.tables.last(), result.rows - before);
        } catch (const ToolError &error) {
            throw ToolError(QStringLiteral("%1: %2").arg(mdbFile, error.text));
        }
    }
    out.exec(QStringLiteral("COMMIT"));
    out.commit();
    return result;
}

} // namespace MdbImport
