#pragma once

#include <QString>
#include <QStringList>

// What starting another program comes to on this desktop: the program found
// on PATH, its arguments and its working folder.
struct LaunchRequest
{
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// Maps a request to open something (program, its parameters, working folder)
// onto this desktop. "Explorer.exe" with a page is the desktop's default
// handler for that page. Texts are passed whole, however long.
LaunchRequest launchRequestFor(const QString &program, const QString &parameters,
                               const QString &directory);

// The one routine through which the program starts another program: started
// detached, never through a shell; the result is not examined. showMode 1
// (show normally) is what every caller passes; the desktop decides the rest.
void LaunchExternal(const QString &program, const QString &parameters, const QString &directory,
                    int showMode);
