#include "regfile.h"
#include "registryaccessor.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A store of `values` text values spread over `keys` keys, as an export
// would hold them.
QString writeStore(QTemporaryDir &dir, int values, int keys)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n";
    for (int k = 0; k < keys; ++k) {
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Norvela1\\Key" + QByteArray::number(k) + "]\r\n";
        for (int v = k; v < values; v += keys)
            text += "\"Value" + QByteArray::number(v) + "\"=\"text of value " + QByteArray::number(v) + "\"\r\n";
    }
    const QString file = dir.filePath(QStringLiteral("store-%1-%2.reg").arg(values).arg(keys));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return file;
}

// Opening a key and reading one value reads the whole store.
void readStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const int values = int(state.range(0));
    const int keys = int(state.range(1));
    const QString file = writeStore(dir, values, keys);
    for (auto _ : state) {
        RegistryAccessor reg(file);
        const bool opened = reg.openKeyReadOnly(QStringLiteral("Software\\Norvela1\\Key0"));
        benchmark::DoNotOptimize(opened);
        benchmark::DoNotOptimize(reg.readString(QStringLiteral("Value0")));
    }
    state.counters["values"] = values;
}

} // namespace

BENCHMARK(readStore)
    ->ArgsProduct({{1000, 4000, 16000}, {1, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
