#include "batchfile.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace BatchFile {

namespace {

[[noreturn]] void fail(const QString &fileName, int line, const QString &problem)
{
    throw std::invalid_argument(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(problem).toStdString());
}

} // namespace

QList<Row> parse(const QByteArray &content, const QString &fileName)
{
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Split into records of fields; a quoted field may hold commas, quotes
    // and line breaks.
    QList<QStringList> records;
    QList<int> recordLines;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool afterQuote = false;    // a quoted field has just closed
    bool recordQuoted = false;  // a quote was seen in this record
    int line = 1;
    int recordLine = 1;
    auto endRecord = [&] {
        const bool blank = fields.isEmpty() && field.isEmpty() && !recordQuoted;
        fields.append(field);
        if (!blank) {
            records.append(fields);
            recordLines.append(recordLine);
        }
        fields.clear();
        field.clear();
        afterQuote = false;
        recordQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field.append(u'"');
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
                afterQuote = true;
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
        } else if (c == u'"') {
            if (!field.isEmpty() || afterQuote)
                fail(fileName, line, QStringLiteral("a quote inside an unquoted field"));
            inQuotes = true;
            recordQuoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
            afterQuote = false;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else if (c == u'\n') {
            endRecord();
            recordLine = ++line;
        } else {
            if (afterQuote)
                fail(fileName, line, QStringLiteral("text after a closing quote"));
            field.append(c);
        }
    }
    if (inQuotes)
        fail(fileName, line, QStringLiteral("a quoted field is not closed"));
    endRecord();

    if (records.isEmpty())
        fail(fileName, 1, QStringLiteral("the header table,flow,pressure is missing"));
    const QStringList header = records.takeFirst();
    recordLines.removeFirst();
    if (header != QStringList({QStringLiteral("table"), QStringLiteral("flow"), QStringLiteral("pressure")}))
        fail(fileName, 1, QStringLiteral("the header must be table,flow,pressure"));

    QList<Row> rows;
    rows.reserve(records.size());
    for (qsizetype r = 0; r < records.size(); ++r) {
        const QStringList &f = records.at(r);
        if (f.size() != 3)
            fail(fileName, recordLines.at(r), QStringLiteral("%1 fields where 3 are expected").arg(f.size()));
        rows.append({f.at(0), f.at(1), f.at(2)});
    }
    return rows;
}

QList<Row> read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::invalid_argument(QStringLiteral("%1: %2").arg(file, f.errorString()).toStdString());
    return parse(f.readAll(), file);
}

} // namespace BatchFile
