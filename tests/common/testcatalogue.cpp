#include "testcatalogue.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace TestCatalogue {

namespace {

template<typename F>
void withDatabase(const QString &file, F body)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("testcatalogue-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

} // namespace

void addSeries(const QString &file, const QString &table, const QList<Pump> &pumps,
               const QList<Point> &points)
{
    withDatabase(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        run(q, QStringLiteral("CREATE TABLE %1 (IdPump INTEGER PRIMARY KEY, Cate INTEGER, PumpModel, "
                              "M_In, R_In, Parvaneh, HP, A)").arg(table));
        run(q, QStringLiteral("CREATE TABLE %1_Out (IdPump INTEGER, WaterOut REAL, PSI REAL, Ok INTEGER, "
                              "Cate INTEGER)").arg(table));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?,?,?)").arg(table));
        for (const Pump &p : pumps) {
            for (const QVariant &v : {QVariant(p.id), QVariant(p.cate), p.model, p.suction, p.discharge,
                                      p.impeller, p.power, p.current})
                q.addBindValue(v);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
        q.prepare(QStringLiteral("INSERT INTO %1_Out VALUES (?,?,?,?,?)").arg(table));
        for (const Point &p : points) {
            for (const QVariant &v : {QVariant(p.id), QVariant(p.flow), QVariant(p.psi), QVariant(p.ok),
                                      QVariant(p.cate)})
                q.addBindValue(v);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
        db.commit();
    });
}

void exec(const QString &file, const QStringList &statements)
{
    withDatabase(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        for (const QString &s : statements)
            run(q, s);
    });
}

} // namespace TestCatalogue
