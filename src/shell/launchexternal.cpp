#include "launchexternal.h"

#include <QProcess>

LaunchRequest launchRequestFor(const QString &program, const QString &parameters,
                               const QString &directory)
{
    LaunchRequest request;
    request.workingDirectory = directory;
    // Explorer opening a page is, on this desktop, its default handler.
    const bool explorer = program.compare(QStringLiteral("Explorer.exe"), Qt::CaseInsensitive) == 0;
    request.program = explorer ? QStringLiteral("xdg-open") : program;
    // The parameters are one text and go over as one argument, so nothing in
    // them is ever read as a command.
    if (!parameters.isEmpty())
        request.arguments.append(parameters);
    return request;
}

void LaunchExternal(const QString &program, const QString &parameters, const QString &directory,
                    int showMode)
{
    Q_UNUSED(showMode);
    const LaunchRequest request = launchRequestFor(program, parameters, directory);
    QProcess::startDetached(request.program, request.arguments, request.workingDirectory);
}
