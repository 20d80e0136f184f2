/*
 * Runs the folder's six test runners one after another under a single application object and adds
 * up what they return.
 */
#include <QCoreApplication>

int runDatasetTests(int argc, char **argv);
int runStatementTests(int argc, char **argv);
int runFlowTableTests(int argc, char **argv);
int runCatalogueCheckerTests(int argc, char **argv);
int runSampleCatalogueTests(int argc, char **argv);
int runCatalogueConnectionTests(int argc, char **argv);

// One executable for the folder; each test class reports on its own.
int main(int argc, char **argv)
{
    // Qt's SQL drivers are plugins and need an application object to exist first.
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runDatasetTests, runStatementTests, runFlowTableTests, runCatalogueCheckerTests,
                     runSampleCatalogueTests, runCatalogueConnectionTests})
        failed += run(argc, argv);
    // A raw sum could wrap: many systems keep eight bits of the status, so 256 would read as
    // success.
    return failed == 0 ? 0 : 1;
}
