#pragma once

// What the editor's window tests share: a private home folder and settings
// store for the whole run, set before anything reads them, the application
// object that shows uncaught platform errors, and a few ways to reach the
// store and the window's controls.

#include "boxanswerer.h"
#include "guiapplication.h"
#include "regfile.h"
#include "registryaccessor.h"
#include "settingslayout.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <optional>
#include <utility>

namespace EditorTest {

inline QString storeFile()
{
    return RegistryAccessor::defaultStoreFile();
}

inline void removeStore()
{
    QFile::remove(storeFile());
}

// Writes values through the store's own accessor, as another program would.
inline void seed(std::initializer_list<std::pair<SettingsLayout::Value, QString>> values)
{
    RegistryAccessor reg;
    reg.setRootKey(RegistryAccessor::Root::CurrentUser);
    for (const auto &[value, text] : values) {
        if (!reg.openKey(SettingsLayout::keyPath(value.group, true), true))
            qFatal("cannot open a key of the test store");
        reg.writeString(value.valueName(), text);
    }
}

// The stored text of a value, or nothing when the value is missing.
inline std::optional<QString> stored(const QString &keyPath, const QString &name)
{
    const RegFile file = RegFile::load(storeFile());
    const RegFile::Key *key = file.findKey(QStringLiteral("HKEY_CURRENT_USER\\") + keyPath);
    if (!key)
        return std::nullopt;
    const RegFile::Value *value = RegFile::findValue(*key, name);
    if (!value)
        return std::nullopt;
    return value->text;
}

inline std::optional<QString> stored(const SettingsLayout::Value &value)
{
    return stored(SettingsLayout::keyPath(value.group), value.valueName());
}

inline bool keyPresent(SettingsLayout::Group group)
{
    const RegFile file = RegFile::load(storeFile());
    return file.findKey(QStringLiteral("HKEY_CURRENT_USER\\") + SettingsLayout::keyPath(group)) != nullptr;
}

inline QByteArray storeBytes()
{
    QFile file(storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename T = QLineEdit>
T *control(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QString field(const QWidget &window, const char *name)
{
    return control(window, name)->text();
}

inline void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace EditorTest

// Runs a test class on the application object of the programs, with its own
// home folder and settings store.
#define EDITOR_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char **argv)                                                  \
    {                                                                                \
        QTemporaryDir config;                                                        \
        QTemporaryDir home;                                                          \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));                \
        qputenv("HOME", QFile::encodeName(home.path()));                             \
        GuiApplication app(argc, argv);                                              \
        QApplication::setApplicationDisplayName(QStringLiteral("Varnetta"));         \
        TestClass test;                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                   \
        return QTest::qExec(&test, argc, argv);                                      \
    }
