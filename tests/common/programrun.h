#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program as a child process: its exit status (-1 when it did
// not end normally within the time allowed), standard output and standard
// error.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs program (no shell) with arguments in env; a program still running
// after timeoutMs is killed.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 120000);
