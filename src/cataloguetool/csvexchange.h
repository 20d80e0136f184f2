#pragma once

#include <QString>

// A SQLite database as a folder of CSV files and back, exactly.
//
// Each table becomes one CSV file (RFC 4180, UTF-8, CRLF line ends, a header
// row with the column names, rows in the table's order). manifest.csv lists,
// in the database's own order, every table, index, view and trigger with the
// statement that creates it, and for a table its file and the storage of
// each column: integer, real, text or blob when every value of the column
// is of that kind, mixed otherwise. Cells:
//   no value (NULL)      an empty field, not quoted
//   empty text           "" (an empty quoted field)
//   integer              its digits
//   real                 17 significant digits, so that it reads back exactly
//   text                 as it is, quoted when it holds a comma, quote or
//                        line break
//   blob                 its bytes in hexadecimal
// In a mixed column each value carries its kind before a colon: i:4,
// r:2.5, t:3~ 400 V, b:00ff.
namespace CsvExchange {

// folder is a new or empty folder or an earlier export; it is replaced whole
// once every file is written, so a failure leaves it as it was. Throws
// ToolError when the database cannot be read, folder holds other files or a
// file cannot be written. Answers the number of tables written.
int exportDatabase(const QString &databaseFile, const QString &folder);

// Builds databaseFile anew from a folder export wrote (its manifest.csv and
// table files); the old file is replaced only by a complete database.
// Throws ToolError naming the file and line of the first cell that cannot be
// read. Answers the number of tables read.
int importFolder(const QString &folder, const QString &databaseFile);

} // namespace CsvExchange
