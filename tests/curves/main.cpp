#include <QCoreApplication>

int runCurveModelTests(int argc, char **argv);
int runPumpCurveReaderTests(int argc, char **argv);

// One executable for the folder; each test class reports on its own.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runCurveModelTests, runPumpCurveReaderTests})
        failed += run(argc, argv);
    return failed == 0 ? 0 : 1;
}
