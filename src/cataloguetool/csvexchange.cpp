/*
 * Copies a SQLite database to a folder of CSV files and back. Export lists the schema's objects,
 * writes one file per table and a manifest holding each object's SQL, then puts the finished
 * folder in place. Import replays the manifest in order inside one transaction, filling each table
 * right after creating it. The two directions meet in the manifest's storage words: they record
 * what kind of value each column held, which CSV text alone cannot tell, so the writing and
 * reading of cells must change together.
 */
#include "csvexchange.h"

#include "csvtext.h"
#include "safefile.h"
#include "sqliteoutput.h"
#include "sqliteinput.h"
#include "toolerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

// Must stay in lower case, since file names are lowered before they are compared with it.
const QString manifestName = QStringLiteral("manifest.csv");
// Import reads the fields by position and compares this header exactly, so the order here, in the
// export's manifest line and in the import's indexes must agree.
const QStringList manifestHeader{QStringLiteral("type"),    QStringLiteral("name"), QStringLiteral("table"),
                                 QStringLiteral("file"),    QStringLiteral("storage"), QStringLiteral("sql")};
const QString lineEnd = QStringLiteral("\r\n");

// The kind of value a column holds, judged by its values and not by its declared type, because
// SQLite lets one column hold several kinds. Mixed describes a column only; a single value has one
// of the other four.
enum class Storage { Integer, Real, Text, Blob, Mixed };

// These words are the manifest's file format. The first letters of the first four also serve as
// the tags of mixed cells, so they must stay distinct and match the table in readCell.
QString storageWord(Storage s)
{
    switch (s) {
    case Storage::Integer: return QStringLiteral("integer");
    case Storage::Real: return QStringLiteral("real");
    case Storage::Text: return QStringLiteral("text");
    case Storage::Blob: return QStringLiteral("blob");
    case Storage::Mixed: break;
    }
    return QStringLiteral("mixed");
}

// Searches the words of storageWord, so the two directions cannot drift apart. The match is exact,
// including case, and an unknown word gives nullopt.
std::optional<Storage> storageOf(const QString &word)
{
    for (Storage s : {Storage::Integer, Storage::Real, Storage::Text, Storage::Blob, Storage::Mixed})
        if (storageWord(s) == word)
            return s;
    return std::nullopt;
}

// Expects a value that is not NULL: callers test isNull first, since a NULL has no kind and would
// otherwise be taken for one. The result is never Mixed, which cellText relies on when it calls
// itself.
Storage storageOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Storage::Integer;
    case QMetaType::Double:
        return Storage::Real;
    case QMetaType::QByteArray:
        return Storage::Blob;
    default:
        return Storage::Text;
    }
}

QString cellText(const QVariant &value, Storage storage)
{
    switch (storage) {
    case Storage::Integer: return QString::number(value.toLongLong());
    // Seventeen significant digits are enough for a double to be read back exactly: 0.1 is written
    // as 0.10000000000000001.
    case Storage::Real: return QString::number(value.toDouble(), 'g', 17);
    case Storage::Blob: {
        // An empty blob is quoted, as empty text is: a bare empty field is NULL.
        const QString hex = QString::fromLatin1(value.toByteArray().toHex());
        return hex.isEmpty() ? QStringLiteral("\"\"") : hex;
    }
    case Storage::Text: return CsvText::field(value.toString(), value.toString().isEmpty());
    case Storage::Mixed: break;
    }
    // In a mixed column each value carries its own kind: the integer 5 becomes i:5 and the text 5
    // becomes t:5. Text is taken raw here because the tagged whole is quoted below; quoting it
    // twice would change it.
    const Storage own = storageOf(value);
    const QString tag = QStringLiteral("%1:").arg(storageWord(own).at(0));
    const QString text = own == Storage::Text ? value.toString() : cellText(value, own);
    return CsvText::field(tag + text);
}

// A file name for a table: the name itself where the file system allows it,
// with '/', '%', control characters and a leading dot written as %XX, and a
// number added where two names would meet (the file systems of Windows and
// macOS ignore case) or the name is the manifest's.
QString fileNameFor(const QString &table, QSet<QString> &taken)
{
    QString base;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QChar c = table.at(i);
        // The table a/b gets a%2Fb as its base name. '%' is escaped as well, so that a table
        // really named a%2Fb gets a different one, a%252Fb.
        if (c == u'/' || c == u'%' || c == u'\\' || c.unicode() < 0x20 || (i == 0 && c == u'.'))
            base += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            base += c;
    }
    QString name = base + QStringLiteral(".csv");
    // A table named manifest would meet the manifest's own file, so the first pass makes it
    // manifest~2.csv. The set holds lowered names, which makes the comparison ignore case.
    for (int n = 2; taken.contains(name.toLower()) || name.toLower() == manifestName; ++n)
        name = QStringLiteral("%1~%2.csv").arg(base).arg(n);
    taken.insert(name.toLower());
    return name;
}

void writeFile(const QString &path, const QString &text)
{
    if (const auto failure = SafeFile::write(path, text.toUtf8()))
        throw ToolError(QStringLiteral("%1: %2").arg(path, *failure));
}

// Joins the fields as they are: one that may hold a comma, quote or line break must already have
// gone through CsvText::field.
QString recordLine(const QStringList &fields)
{
    return fields.join(u',') + lineEnd;
}

// The reverse of cellText for one cell. The quoted flag decides between NULL and an empty value,
// so it has to survive the CSV reading; where is used only to begin error messages.
QVariant readCell(const CsvText::Field &field, Storage storage, const QString &where)
{
    if (field.text.isEmpty() && !field.quoted)
        return QVariant();
    QString text = field.text;
    if (storage == Storage::Mixed) {
        const qsizetype colon = text.indexOf(u':');
        static const QHash<QChar, Storage> tags{{u'i', Storage::Integer},
                                                {u'r', Storage::Real},
                                                {u't', Storage::Text},
                                                {u'b', Storage::Blob}};
        // Only the first colon counts and it must follow a single letter: t:12:30 is the text
        // 12:30, while 12:30 without a tag is refused.
        if (colon != 1 || !tags.contains(text.at(0)))
            throw ToolError(QStringLiteral("%1: '%2' does not begin with its kind (i:, r:, t: or b:), "
                                           "which a mixed column's values carry")
                                .arg(where, text.left(40)));
        // From here on storage is the value's own kind, so the switch below does not meet Mixed.
        storage = tags.value(text.at(0));
        text = text.mid(2);
    }
    bool ok = true;
    QVariant value;
    switch (storage) {
    case Storage::Integer:
        value = text.toLongLong(&ok);
        break;
    case Storage::Real:
        value = text.toDouble(&ok);
        break;
    case Storage::Blob: {
        const QByteArray hex = text.toLatin1();
        // fromHex skips characters that are not hexadecimal, so damaged input would be shortened
        // silently without this check. It also demands whole bytes: "abc" is refused, while empty
        // text passes as zero pairs.
        static const QRegularExpression hexDigits(QStringLiteral("\\A([0-9a-fA-F]{2})*\\z"));
        ok = hexDigits.match(text).hasMatch();
        // Qt binds a null byte array as NULL; an empty blob is not.
        value = hex.isEmpty() ? QByteArray("") : QByteArray::fromHex(hex);
        break;
    }
    case Storage::Text:
    case Storage::Mixed:
        // Likewise a null string: empty text stays text.
        value = text.isEmpty() ? QStringLiteral("") : text;
        break;
    }
    // Text cannot fail, so what remains after integer and real is a blob.
    if (!ok)
        throw ToolError(QStringLiteral("%1: '%2' is not %3")
                            .arg(where, text.left(40),
                                 storage == Storage::Integer ? QStringLiteral("an integer")
                                 : storage == Storage::Real  ? QStringLiteral("a real number")
                                                             : QStringLiteral("hexadecimal bytes")));
    return value;
}

// The folder an export goes to. The files are written into a new folder
// beside it, which takes its place only once every file is written (an old
// export is swapped out in one step and then removed), so a failure leaves
// the old export whole. Only a missing or empty folder or an earlier export
// (manifest.csv and CSV files) is replaced: never a folder holding other
// files.
class ExportFolder
{
public:
    // cleanPath drops a trailing slash. With it left on, the temporary folder's name would fall
    // inside the target instead of beside it: out/ must lead to out.export-N, not out/.export-N.
    explicit ExportFolder(const QString &folder) : m_folder(QDir::cleanPath(folder))
    {
        QFileInfo info(m_folder);
        // A link to a folder keeps pointing there: the folder it names is replaced.
        if (info.isSymLink() && info.exists()) {
            m_folder = info.canonicalFilePath();
            info = QFileInfo(m_folder);
        }
        if (info.exists()) {
            if (!info.isDir())
                throw ToolError(QStringLiteral("%1: is a file, not a folder").arg(folder));
            // Hidden entries are listed too, so a folder holding only a dot file does not pass for
            // empty. An empty folder skips the loop and is accepted.
            const QStringList entries = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString &entry : entries)
                if (!entry.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) || !QFileInfo(QDir(m_folder).filePath(entry)).isFile()
                    || !entries.contains(manifestName))
                    throw ToolError(QStringLiteral("%1: holds %2, which is not part of an export; choose a new "
                                                   "or empty folder")
                                        .arg(folder, entry));
        }
        // The process id keeps two exports running at once out of each other's temporary folder.
        // What an ended process with the same id left behind is cleared first, or its files would
        // end up in this export.
        m_temporary = QStringLiteral("%1.export-%2").arg(m_folder).arg(QCoreApplication::applicationPid());
        QDir(m_temporary).removeRecursively();
        if (!QDir().mkpath(m_temporary))
            throw ToolError(QStringLiteral("%1: cannot make a folder beside it").arg(folder));
    }
    // Removes whatever the temporary name holds at the end: a half-written export after a failure,
    // or the old export after an exchange. After a plain rename nothing is left under that name.
    ~ExportFolder()
    {
        if (!m_temporary.isEmpty())
            QDir(m_temporary).removeRecursively();
    }
    ExportFolder(const ExportFolder &) = delete;
    ExportFolder &operator=(const ExportFolder &) = delete;

    QString path() const { return m_temporary; }

    // Call it once, after the last file is written. Afterwards path() no longer leads to the new
    // export, which now has the target's name.
    void commit()
    {
        const QByteArray from = QFile::encodeName(m_temporary);
        const QByteArray to = QFile::encodeName(m_folder);
        if (QFileInfo::exists(m_folder)) {
            // The old export moves to the temporary name and is removed below.
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
                throw ToolError(QStringLiteral("%1: cannot be replaced: %2").arg(m_folder, qt_error_string(errno)));
        } else if (::rename(from.constData(), to.constData()) != 0) {
            throw ToolError(QStringLiteral("%1: cannot be made: %2").arg(m_folder, qt_error_string(errno)));
        }
    }

private:
    QString m_folder;
    QString m_temporary;
};

} // namespace

namespace CsvExchange {

// Returns the number of tables only, though views, indexes and triggers are written to the
// manifest too.
int exportDatabase(const QString &databaseFile, const QString &folder)
{
    SqliteInput input(databaseFile);
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no sql and return with their
    // table. Names beginning with sqlite_ are reserved and could not be created on import. The
    // underscore is escaped because LIKE takes it for any character.
    QSqlQuery objects = input.select(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                       "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    struct Object
    {
        QString type, name, table, sql;
    };
    QList<Object> list;
    while (objects.next())
        list.append({objects.value(0).toString(), objects.value(1).toString(), objects.value(2).toString(),
                     objects.value(3).toString()});
    objects.finish();

    // Made after the object list is read, so a failure up to there leaves no folder behind. An
    // exception further down removes the temporary folder through the destructor.
    ExportFolder target(folder);
    const QDir dir(target.path());

    QString manifest = recordLine(manifestHeader);
    QSet<QString> taken;
    int tables = 0;
    for (const Object &object : list) {
        QString file;
        QStringList storage;
        if (object.type == QStringLiteral("table")) {
            ++tables;
            file = fileNameFor(object.name, taken);
            const QString quotedName = SqliteOutput::quoted(object.name);
            // WITHOUT ROWID tables have no rowid; their primary key orders them.
            const bool withoutRowid = object.sql.contains(QStringLiteral("WITHOUT ROWID"), Qt::CaseInsensitive);
            QSqlQuery rows = input.select(QStringLiteral("SELECT * FROM %1%2").arg(
                quotedName, withoutRowid ? QString() : QStringLiteral(" ORDER BY _rowid_")));
            const QSqlRecord record = rows.record();
            // The whole table is held in memory, because how a cell is written depends on its
            // column's kind, and that is known only after the last row.
            QList<QVariantList> values;
            QList<std::optional<Storage>> kinds(record.count());
            while (rows.next()) {
                QVariantList row;
                for (int c = 0; c < record.count(); ++c) {
                    const QVariant v = rows.value(c);
                    row.append(v);
                    if (v.isNull())
                        continue;
                    const Storage s = storageOf(v);
                    // The first value that is not NULL sets the kind and a differing one turns it
                    // to Mixed for good, as no single value is Mixed. The values 1, 2 and 'x' give
                    // Integer, Integer, Mixed, and are written i:1, i:2 and t:x.
                    if (!kinds[c])
                        kinds[c] = s;
                    else if (*kinds[c] != s)
                        kinds[c] = Storage::Mixed;
                }
                values.append(row);
            }
            QStringList header;
            for (int c = 0; c < record.count(); ++c) {
                header.append(CsvText::field(record.fieldName(c)));
                // A column with no rows or only NULLs has no kind; Text stands in, so that the
                // manifest still has one word per column.
                storage.append(storageWord(kinds[c].value_or(Storage::Text)));
            }
            QString text = recordLine(header);
            for (const QVariantList &row : values) {
                QStringList cells;
                for (int c = 0; c < row.size(); ++c)
                    cells.append(row.at(c).isNull() ? QString() : cellText(row.at(c), kinds[c].value_or(Storage::Text)));
                text += recordLine(cells);
            }
            writeFile(dir.filePath(file), text);
        }
        // Objects other than tables leave file and storage empty. The storage words hold no
        // spaces, so a space can separate them.
        manifest += recordLine({CsvText::field(object.type), CsvText::field(object.name),
                                CsvText::field(object.table), CsvText::field(file),
                                CsvText::field(storage.join(u' ')), CsvText::field(object.sql)});
    }
    writeFile(dir.filePath(manifestName), manifest);
    target.commit();
    return tables;
}

// Rebuilds a database from an export and returns the number of tables made. Any mismatch between
// manifest, files and values throws before the COMMIT, with the file and, where known, the line
// and column.
int importFolder(const QString &folder, const QString &databaseFile)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw ToolError(QStringLiteral("%1: no such folder").arg(folder));
    const QString manifestPath = dir.filePath(manifestName);
    if (!QFileInfo::exists(manifestPath))
        throw ToolError(QStringLiteral("%1: no such file; export-csv writes it, naming each table's file, "
                                       "columns' storage and the statement that creates it")
                            .arg(manifestPath));
    const QList<CsvText::Record> manifest = CsvText::read(manifestPath);
    auto textsOf = [](const CsvText::Record &record) {
        QStringList texts;
        for (const CsvText::Field &f : record.fields)
            texts.append(f.text);
        return texts;
    };
    if (manifest.isEmpty() || textsOf(manifest.first()) != manifestHeader)
        throw ToolError(QStringLiteral("%1:1: the header is not %2").arg(manifestPath, manifestHeader.join(u',')));

    // Opened only once the manifest's header has been accepted, so a wrong folder is refused
    // before any output begins.
    SqliteOutput out(databaseFile);
    // One transaction spans all the statements; otherwise SQLite would commit every inserted row
    // by itself, which is far slower.
    out.exec(QStringLiteral("BEGIN"));
    int tables = 0;
    for (const CsvText::Record &entry : manifest.mid(1)) {
        const QString where = QStringLiteral("%1:%2").arg(manifestPath).arg(entry.line);
        const QStringList e = textsOf(entry);
        // Guards the fixed positions read below, up to e.at(5).
        if (e.size() != manifestHeader.size())
            throw ToolError(QStringLiteral("%1: %2 fields where the header has %3")
                                .arg(where)
                                .arg(e.size())
                                .arg(manifestHeader.size()));
        const QString &type = e.at(0);
        const QString &sql = e.at(5);
        // Every object is made in the manifest's order, the database's own,
        // and a table is filled at once: a trigger comes after its table,
        // so none fires on the rows read here.
        try {
            // The error is caught only to put the manifest's line in front of the engine's
            // message.
            out.exec(sql);
        } catch (const ToolError &error) {
            throw ToolError(where + QStringLiteral(": ") + error.text);
        }
        if (type != QStringLiteral("table"))
            continue;
        ++tables;
        QList<Storage> storage;
        // SkipEmptyParts makes an empty field an empty list, not one empty word that would be
        // refused as unknown.
        for (const QString &word : e.at(4).split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<Storage> s = storageOf(word);
            if (!s)
                throw ToolError(QStringLiteral("%1: '%2' is not a storage (integer, real, text, blob or mixed)")
                                    .arg(where, word));
            storage.append(*s);
        }
        const QString tablePath = dir.filePath(e.at(3));
        const QList<CsvText::Record> rows = CsvText::read(tablePath);
        if (rows.isEmpty())
            throw ToolError(QStringLiteral("%1: empty file, not even a header").arg(tablePath));
        const QStringList header = textsOf(rows.first());
        // The storage words are matched to the file's columns by position, so storage.at(c) below
        // depends on equal counts.
        if (header.size() != storage.size())
            throw ToolError(QStringLiteral("%1:1: %2 columns where the manifest names the storage of %3")
                                .arg(tablePath)
                                .arg(header.size())
                                .arg(storage.size()));
        // The file's header names the insert's columns, so they may stand in another order than in
        // the table, provided the manifest's storage words follow the same order.
        QStringList columns, marks;
        for (const QString &name : header) {
            columns.append(SqliteOutput::quoted(name));
            marks.append(QStringLiteral("?"));
        }
        // The three texts go in through a single arg call, so a %1 or %2 within a table or column
        // name is not mistaken for a place to fill.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(SqliteOutput::quoted(e.at(1)), columns.join(u','), marks.join(u','));
        for (const CsvText::Record &row : rows.mid(1)) {
            const QString rowWhere = QStringLiteral("%1:%2").arg(tablePath).arg(row.line);
            // A short row would make row.fields.at(c) run past its end, and a long one would lose
            // values unnoticed.
            if (row.fields.size() != header.size())
                throw ToolError(QStringLiteral("%1: %2 fields where the header has %3")
                                    .arg(rowWhere)
                                    .arg(row.fields.size())
                                    .arg(header.size()));
            QVariantList values;
            for (qsizetype c = 0; c < header.size(); ++c)
                values.append(readCell(row.fields.at(c), storage.at(c),
                                       QStringLiteral("%1, column %2").arg(rowWhere, header.at(c))));
            out.exec(insert, values, rowWhere);
        }
    }
    // The SQL transaction has to end before out.commit() completes the output; an exception above
    // skips both.
    out.exec(QStringLiteral("COMMIT"));
    out.commit();
    return tables;
}

} // namespace CsvExchange
