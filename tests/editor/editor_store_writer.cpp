// Writes values of its own into the store, one at a time, until the stop
// file appears; then prints how many it wrote. Values with an even number go
// to the Variable key, odd ones to Client Setting: the keys the editor saves.

#include "registryaccessor.h"
#include "settingslayout.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString stopFile = QString::fromLocal8Bit(argv[1]);
    using SettingsLayout::Group;
    RegistryAccessor reg;
    reg.setRootKey(RegistryAccessor::Root::CurrentUser);
    int written = 0;
    try {
        // A few writes before saying so, so the editor's save meets a
        // writer that is already busy.
        while (written < 5 || !QFile::exists(stopFile)) {
            if (written == 5) {
                std::puts("writing");
                std::fflush(stdout);
            }
            const Group group = written % 2 == 0 ? Group::Variable : Group::ClientSetting;
            if (!reg.openKey(SettingsLayout::keyPath(group, true), true))
                return 3;
            reg.writeString(QStringLiteral("Writer%1").arg(written), QString::number(written));
            ++written;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    std::printf("%d\n", written);
    return 0;
}
