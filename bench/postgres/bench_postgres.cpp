#include "cataloguepush.h"
#include "pgserver.h"
#include "selectionline.h"
#include "seriestables.h"
#include "tdatamodule1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kSeries = QStringLiteral("T_Pump01_02_01_03_5");

PgServer *server = nullptr;
QString serverAddress;
QTemporaryDir *workDir = nullptr;

QString catalogue(bool onServer)
{
    return onServer ? serverAddress : QStringLiteral(SAMPLE_CATALOGUE);
}

// One selection as norvela-select makes it, between two catalogue flows:
// the paired rows, the pump's row and the version check.
void selection(benchmark::State &state, bool onServer)
{
    TDataModule1 dm;
    dm.openCatalogue({}, catalogue(onServer));
    int i = 0;
    for (auto _ : state) {
        const QString flow = QString::number(50 + (i++ % 80));
        QString error;
        const QByteArray line = SelectionLine::run(dm, kSeries, flow, QStringLiteral("36"), &error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(line.data());
    }
}

void BM_SelectionSQLite(benchmark::State &state)
{
    selection(state, false);
}

void BM_SelectionPostgres(benchmark::State &state)
{
    selection(state, true);
}

// norvela-select over 10,000 duty points spread over every series; the
// process's whole run, start-up included.
void batch(benchmark::State &state, bool onServer)
{
    const QString file = workDir->filePath(QStringLiteral("batch.csv"));
    if (!QFile::exists(file)) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("table,flow,pressure\n");
        const QStringList &tables = SeriesTables::all();
        for (int i = 0; i < 10000; ++i)
            f.write(QStringLiteral("%1,%2,%3\n")
                        .arg(tables.at(i % tables.size()))
                        .arg(5 + (i * 37) % 200)
                        .arg(10 + (i * 53) % 60)
                        .toUtf8());
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(NORVELA_SELECT), {"--catalogue", catalogue(onServer), "--batch", file});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_BatchSQLite(benchmark::State &state)
{
    batch(state, false);
}

void BM_BatchPostgres(benchmark::State &state)
{
    batch(state, true);
}

// Pushing the sample catalogue, check included, over the one on the server.
void BM_PushSample(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            CataloguePush::push(QStringLiteral(SAMPLE_CATALOGUE), serverAddress);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_SelectionSQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionPostgres)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchSQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BatchPostgres)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PushSample)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    auto pg = std::make_unique<PgServer>();
    server = pg.get();
    if (!pg->start()) {
        std::fprintf(stderr, "bench_postgres: no server: %s%s\n", qPrintable(pg->error()), qPrintable(pg->skipReason()));
        return 1;
    }
    pg->psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE catalogue"));
    serverAddress = pg->uri(QStringLiteral("catalogue"), QStringLiteral("postgres"));
    CataloguePush::push(QStringLiteral(SAMPLE_CATALOGUE), serverAddress);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
