// Builds the sample catalogue (a SQLite file) from its CSV source data:
//
//   catalogue_build PUMPS.csv POINTS.csv ABOUT.csv OUTPUT.sqlite
//
// PUMPS.csv has a row per pump (Series, IdPump, Cate, PumpModel, M_In, R_In,
// Parvaneh, HP, A, and any further columns), POINTS.csv a row per pump and
// catalogue flow (Series, IdPump, WaterOut, PSI, Ok, Cate, ...), ABOUT.csv the
// rows of the table About (Topic, Text). Each series becomes its pump table
// and its "_Out" flow table, with the indexes that answer every statement the
// program sends. The file is written beside OUTPUT and renamed over it only
// when complete, so a failed build leaves no half catalogue behind.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

struct BuildError : std::runtime_error
{
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct Csv
{
    QString file;
    QStringList header;
    QList<QStringList> rows;
    QList<int> lines;   // line of each row in the file, for messages

    int column(const QString &name) const
    {
        const int i = header.indexOf(name);
        if (i < 0)
            throw BuildError(QStringLiteral("%1: no column %2").arg(file, name));
        return i;
    }
    QString where(int row) const { return QStringLiteral("%1:%2").arg(file).arg(lines.at(row)); }
};

// RFC 4180: fields separated by commas, optionally in double quotes, a quote
// inside quotes doubled; quoted fields may span lines.
Csv readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BuildError(QStringLiteral("%1: %2").arg(path, f.errorString()));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    Csv csv;
    csv.file = path;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;
    auto endRecord = [&] {
        record.append(field);
        const bool blank = record.size() == 1 && record.first().isEmpty();
        if (!blank) {
            if (csv.header.isEmpty()) {
                csv.header = record;
            } else {
                if (record.size() != csv.header.size())
                    throw BuildError(QStringLiteral("%1:%2: %3 fields where the header has %4")
                                         .arg(path)
                                         .arg(recordLine)
                                         .arg(record.size())
                                         .arg(csv.header.size()));
                csv.rows.append(record);
                csv.lines.append(recordLine);
            }
        }
        record.clear();
        field.clear();
        fieldStarted = false;
        recordLine = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\n') {
            ++line;
            endRecord();
        } else if (c != u'\r') {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (quoted)
        throw BuildError(QStringLiteral("%1: a quoted field is not closed").arg(path));
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    if (csv.header.isEmpty())
        throw BuildError(QStringLiteral("%1: empty file").arg(path));
    return csv;
}

qlonglong toInteger(const Csv &csv, int row, const QString &column)
{
    const QString text = csv.rows.at(row).at(csv.column(column)).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        throw BuildError(QStringLiteral("%1: %2 '%3' is not a whole number").arg(csv.where(row), column, text));
    return n;
}

double toNumber(const Csv &csv, int row, const QString &column)
{
    const QString text = csv.rows.at(row).at(csv.column(column)).trimmed();
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        throw BuildError(QStringLiteral("%1: %2 '%3' is not a number").arg(csv.where(row), column, text));
    return d;
}

QString seriesOf(const Csv &csv, int row)
{
    static const QRegularExpression rule(QStringLiteral(R"(\AT_Pump[0-9_]+\z)"));
    const QString series = csv.rows.at(row).at(csv.column(QStringLiteral("Series"))).trimmed();
    if (!rule.match(series).hasMatch())
        throw BuildError(QStringLiteral("%1: '%2' is not a series table name (T_Pump followed by digits "
                                        "and underscores)")
                             .arg(csv.where(row), series));
    return series;
}

class Builder
{
public:
    explicit Builder(QSqlDatabase db) : m_db(std::move(db)), m_query(m_db) {}

    void exec(const QString &sql)
    {
        if (!m_query.exec(sql))
            throw BuildError(sql + QStringLiteral(": ") + m_query.lastError().text());
    }

    void insert(const QString &table, const QStringList &columns, const QVariantList &values,
                const QString &where)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(u','), marks.join(u','))))
            throw BuildError(m_query.lastError().text());
        for (const QVariant &v : values)
            m_query.addBindValue(v);
        if (!m_query.exec())
            throw BuildError(where + QStringLiteral(": ") + m_query.lastError().text());
    }

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
};

// Extra columns keep what they hold: NUMERIC affinity stores "4" as a number
// and "3~ 400 V" as text.
QVariant cell(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

const QStringList pumpColumns{QStringLiteral("IdPump"), QStringLiteral("Cate"), QStringLiteral("PumpModel"),
                              QStringLiteral("M_In"),   QStringLiteral("R_In"), QStringLiteral("Parvaneh"),
                              QStringLiteral("HP"),     QStringLiteral("A")};
const QStringList pointColumns{QStringLiteral("IdPump"), QStringLiteral("WaterOut"), QStringLiteral("PSI"),
                               QStringLiteral("Ok"), QStringLiteral("Cate")};

QStringList extraColumns(const Csv &csv, const QStringList &known)
{
    QStringList extra;
    for (const QString &name : csv.header)
        if (name != QStringLiteral("Series") && !known.contains(name))
            extra.append(name);
    for (const QString &name : known)
        csv.column(name);
    static const QRegularExpression identifier(QStringLiteral(R"(\A[A-Za-z_][A-Za-z0-9_]*\z)"));
    for (const QString &name : extra)
        if (!identifier.match(name).hasMatch())
            throw BuildError(QStringLiteral("%1: column name '%2' is not a plain identifier").arg(csv.file, name));
    return extra;
}

void build(const Csv &pumps, const Csv &points, const Csv &about, Builder &db)
{
    const QStringList pumpExtra = extraColumns(pumps, pumpColumns);
    const QStringList pointExtra = extraColumns(points, pointColumns);

    QStringList series;   // in order of first appearance
    QHash<QString, QHash<qlonglong, qlonglong>> cateOfPump;
    for (int r = 0; r < pumps.rows.size(); ++r) {
        const QString s = seriesOf(pumps, r);
        if (!series.contains(s))
            series.append(s);
    }

    for (const QString &s : series) {
        QString ddl = QStringLiteral("CREATE TABLE %1 (IdPump INTEGER PRIMARY KEY, Cate INTEGER NOT NULL, "
                                     "PumpModel TEXT NOT NULL, M_In TEXT, R_In TEXT, Parvaneh NUMERIC, "
                                     "HP NUMERIC, A NUMERIC")
                          .arg(s);
        for (const QString &c : pumpExtra)
            ddl += QStringLiteral(", %1 NUMERIC").arg(c);
        db.exec(ddl + u')');

        ddl = QStringLiteral("CREATE TABLE %1_Out (IdPump INTEGER NOT NULL REFERENCES %1 (IdPump), "
                             "WaterOut REAL NOT NULL, PSI REAL NOT NULL, Ok INTEGER NOT NULL, "
                             "Cate INTEGER NOT NULL")
                  .arg(s);
        for (const QString &c : pointExtra)
            ddl += QStringLiteral(", %1 NUMERIC").arg(c);
        db.exec(ddl + u')');
        // One row per pump and flow; the pairing and the pump's rows by id
        // come from the first index, every statement filtered on a flow from
        // the second, which also hands the rows over in ascending IdPump.
        db.exec(QStringLiteral("CREATE UNIQUE INDEX %1_Out_IdPump_WaterOut ON %1_Out (IdPump, WaterOut)").arg(s));
        db.exec(QStringLiteral("CREATE INDEX %1_Out_WaterOut_IdPump ON %1_Out (WaterOut, IdPump)").arg(s));
    }

    for (int r = 0; r < pumps.rows.size(); ++r) {
        const QString s = seriesOf(pumps, r);
        const qlonglong id = toInteger(pumps, r, QStringLiteral("IdPump"));
        const qlonglong cate = toInteger(pumps, r, QStringLiteral("Cate"));
        const QStringList &row = pumps.rows.at(r);
        if (row.at(pumps.column(QStringLiteral("PumpModel"))).trimmed().isEmpty())
            throw BuildError(pumps.where(r) + QStringLiteral(": PumpModel is empty"));
        QVariantList values{id, cate};
        for (const QString &c : pumpColumns.mid(2) + pumpExtra)
            values.append(cell(row.at(pumps.column(c))));
        if (cateOfPump[s].contains(id))
            throw BuildError(QStringLiteral("%1: IdPump %2 appears twice in %3").arg(pumps.where(r)).arg(id).arg(s));
        cateOfPump[s].insert(id, cate);
        db.insert(s, pumpColumns + pumpExtra, values, pumps.where(r));
    }

    QSet<QString> seen;
    for (int r = 0; r < points.rows.size(); ++r) {
        const QString s = seriesOf(points, r);
        if (!series.contains(s))
            throw BuildError(QStringLiteral("%1: series %2 has no pumps").arg(points.where(r), s));
        const qlonglong id = toInteger(points, r, QStringLiteral("IdPump"));
        const double flow = toNumber(points, r, QStringLiteral("WaterOut"));
        const double psi = toNumber(points, r, QStringLiteral("PSI"));
        const qlonglong ok = toInteger(points, r, QStringLiteral("Ok"));
        const qlonglong cate = toInteger(points, r, QStringLiteral("Cate"));
        if (!cateOfPump[s].contains(id))
            throw BuildError(QStringLiteral("%1: IdPump %2 is not a pump of %3").arg(points.where(r)).arg(id).arg(s));
        if (cateOfPump[s].value(id) != cate)
            throw BuildError(QStringLiteral("%1: Cate %2 differs from the pump's Cate %3")
                                 .arg(points.where(r))
                                 .arg(cate)
                                 .arg(cateOfPump[s].value(id)));
        const QString key = QStringLiteral("%1/%2/%3").arg(s).arg(id).arg(flow, 0, 'g', 17);
        if (seen.contains(key))
            throw BuildError(QStringLiteral("%1: a second row for IdPump %2 at flow %3").arg(points.where(r)).arg(id).arg(flow));
        seen.insert(key);
        QVariantList values{id, flow, psi, ok, cate};
        for (const QString &c : pointExtra)
            values.append(cell(points.rows.at(r).at(points.column(c))));
        db.insert(s + QStringLiteral("_Out"), pointColumns + pointExtra, values, points.where(r));
    }

    db.exec(QStringLiteral("CREATE TABLE About (Topic TEXT PRIMARY KEY, Text TEXT NOT NULL)"));
    for (int r = 0; r < about.rows.size(); ++r) {
        const QStringList &row = about.rows.at(r);
        db.insert(QStringLiteral("About"), {QStringLiteral("Topic"), QStringLiteral("Text")},
                  {row.at(about.column(QStringLiteral("Topic"))), row.at(about.column(QStringLiteral("Text")))},
                  about.where(r));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: catalogue_build PUMPS.csv POINTS.csv ABOUT.csv OUTPUT.sqlite\n");
        return 2;
    }
    const QString output = args.at(4);
    const QString partial = output + QStringLiteral(".partial");
    const QString connection = QStringLiteral("catalogue_build");
    try {
        const Csv pumps = readCsv(args.at(1));
        const Csv points = readCsv(args.at(2));
        const Csv about = readCsv(args.at(3));

        QFile::remove(partial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(partial);
            if (!db.open())
                throw BuildError(partial + QStringLiteral(": ") + db.lastError().text());
            {
                Builder builder(db);
                builder.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                // Never WAL: the program reads a catalogue in WAL journal mode
                // only from read-only media (a reader would leave -wal and -shm
                // files beside it); OFF keeps the rollback journal's format.
                builder.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
                builder.exec(QStringLiteral("BEGIN"));
                build(pumps, points, about, builder);
                builder.exec(QStringLiteral("COMMIT"));
                builder.exec(QStringLiteral("VACUUM"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        QFile::remove(output);
        if (!QFile::rename(partial, output))
            throw BuildError(QStringLiteral("cannot rename %1 to %2").arg(partial, output));
    } catch (const BuildError &e) {
        if (QSqlDatabase::contains(connection))
            QSqlDatabase::removeDatabase(connection);
        QFile::remove(partial);
        std::fprintf(stderr, "catalogue_build: %s\n", e.what());
        return 1;
    }
    return 0;
}
