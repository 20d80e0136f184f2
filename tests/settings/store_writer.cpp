// Writes COUNT text values NAME_0 .. NAME_<COUNT-1> into KEY of the store,
// one write at a time, as a second program sharing the store would.
#include "platformerror.h"
#include "registryaccessor.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: store_writer STOREFILE KEY NAME COUNT\n");
        return 2;
    }
    try {
        RegistryAccessor reg(args[1]);
        if (!reg.openKey(args[2], true))
            return 3;
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i)
            reg.writeString(QStringLiteral("%1_%2").arg(args[3]).arg(i), QString::number(i));
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
