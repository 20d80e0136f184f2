/*
 * Works the settings window TForm_Main through its named widgets, as a user would, and compares
 * what its fields show with what the store holds. A test seeds the store, shows the window through
 * ShownEditor, waits for the loaded message, then types or clicks and compares the list of boxes
 * that came up. Seeding has to come before the load, since the fields are filled from the store at
 * that point. Later tests block the store's lock, run a second program beside the save, and read
 * the saved values back with the reader of the selection program.
 */
#include "catalogueconnection.h"
#include "editortestenv.h"
#include "inkspan.h"
#include "installsettings.h"
#include "testcatalogue.h"
#include "tform_main.h"
#include "tform_path.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTreeView>

using namespace EditorTest;
namespace L = SettingsLayout;

namespace {

// A window shown over the current store, with its load finished.
struct ShownEditor
{
    // Declared before the window, so it is constructed first and destroyed last and is there for a
    // box raised at any time in the window's life.
    BoxAnswerer boxes;
    TForm_Main window;

    // Gives false when the loaded message does not come within the default time of qWaitFor. The
    // wait runs the event loop, which the load and the answering of its box need. Fields read
    // before it ends may still hold the initial texts, so tests check the result first.
    bool load()
    {
        window.show();
        return QTest::qWaitFor([&] { return boxes.texts().contains(TForm_Main::loadedMessage); });
    }

    // Matches the whole caption, letter case included, and gives null when no button has it.
    // choose() uses the result unchecked, so it has to be called with an existing caption.
    QRadioButton *item(const QString &caption) const
    {
        for (QRadioButton *b : control<QGroupBox>(window, "rgRG_ClientSet")->findChildren<QRadioButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // The caption of the selected Windows type; empty when none is.
    QString selectedType() const
    {
        // The captions are added up instead of returning the first: two buttons checked at once
        // would give "2000XP" and fail the comparison.
        QString selected;
        for (QRadioButton *b : control<QGroupBox>(window, "rgRG_ClientSet")->findChildren<QRadioButton *>())
            if (b->isChecked())
                selected += b->text();
        return selected;
    }

    // Clicked on its round mark, where a user clicks.
    void choose(const QString &caption)
    {
        QRadioButton *button = item(caption);
        // A click without a position would go to the middle of the widget, which a radio button
        // ignores when that point lies outside its mark and caption.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // Forgets the boxes seen so far, so that texts() afterwards lists only those of this save. The
    // answer has to be in place before the click, because the callers compare the boxes as soon as
    // save() returns.
    void save(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        boxes.clear();
        boxes.answer(answer);
        click(control<QPushButton>(window, "BitBtn_Ok"));
    }
};

// Every value of the store with its editor field, as a full seeded store has them.
const QList<std::pair<L::Value, const char *>> &valueFields()
{
    // ClientName and ClientWindows are not in the table: the name field shows the host name
    // instead of the stored text, and the Windows type is a set of radio buttons. edt12_VarSet has
    // no entry either, as its text is worked out from the stored paths. Tests that need these
    // three check them separately.
    static const QList<std::pair<L::Value, const char *>> fields{
        {L::LastErrorText, "edt3_ErrorSet"}, {L::LastErrorTime, "edt2_ErrorSet"},
        {L::LastErrorDate, "edt1_ErrorSet"}, {L::ClientIpAddress, "edt2_ClientSet"},
        {L::Version, "Edit1_InstallSet"},    {L::DateTime, "Edit2_InstallSet"},
        {L::LastUpdate, "Edit3_InstallSet"}, {L::LastUserConnect, "edt3_VarSet"},
        {L::LastDateConnect, "edt4_VarSet"}, {L::LastTimeConnect, "edt5_VarSet"},
        {L::NetPath, "edt6_VarSet"},         {L::InstallPath, "edt8_VarSet"},
        {L::HelpPath, "edt7_VarSet"},        {L::HelpFileName, "edt11_VarSet"},
        {L::DataBasePath, "edt10_VarSet"},   {L::DataBaseName, "edt9_VarSet"}};
    return fields;
}

// Each value gets a text that no other value has, so one loaded into a neighbour's field fails the
// comparison. A later seed() call replaces only the values it names, which lets a test change one
// and keep the rest.
void seedFullStore()
{
    seed({{L::LastErrorText, QString::fromUtf16(u"\u062e\u0637\u0627 in start-up")},
          {L::LastErrorTime, "10:15:00"},
          {L::LastErrorDate, "1392/01/05"},
          {L::ClientName, "stored-name"},
          {L::ClientIpAddress, "10.0.0.5"},
          {L::ClientWindows, "Windows 2000"},
          {L::Version, "1.2.0.0"},
          {L::DateTime, "1391/06/30 00:00:00"},
          {L::LastUpdate, "1392/02/01"},
          {L::LastUserConnect, "ali"},
          {L::LastDateConnect, "1392/01/04"},
          {L::LastTimeConnect, "09:00"},
          {L::NetPath, "/srv/data/Pump/Bin/"},
          {L::InstallPath, "/srv/data/Pump/"},
          {L::HelpPath, "/srv/data/Pump/Help/"},
          {L::HelpFileName, "Norvela.chm"},
          {L::DataBasePath, "/srv/data/Pump/Database/"},
          {L::DataBaseName, "db_Norvela.sqlite"}});
}

} // namespace

class TestTFormMain : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of a data-driven test too, so a row does not inherit what
    // the row before it saved.
    void init() { removeStore(); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("editable");
        QTest::newRow("Client Name") << "edt1_ClientSet" << "" << true;
        QTest::newRow("Client IP") << "edt2_ClientSet" << "192.168.1.1" << true;
        QTest::newRow("Version") << "Edit1_InstallSet" << "1.0.0.0" << false;
        QTest::newRow("DateTime") << "Edit2_InstallSet" << "1391/06/30 00:00:00" << false;
        QTest::newRow("LastUpdate") << "Edit3_InstallSet" << "" << false;
        QTest::newRow("Error Date") << "edt1_ErrorSet" << "" << false;
        QTest::newRow("Error Time") << "edt2_ErrorSet" << "" << false;
        QTest::newRow("Error Text") << "edt3_ErrorSet" << "" << false;
        QTest::newRow("LastUserConnect") << "edt3_VarSet" << "" << false;
        QTest::newRow("LastDateConnect") << "edt4_VarSet" << "1391/06/30" << false;
        QTest::newRow("LastTimeConnect") << "edt5_VarSet" << "1391/06/30" << false;
        QTest::newRow("Net Path") << "edt6_VarSet" << "" << false;
        QTest::newRow("Install Path") << "edt8_VarSet" << "" << false;
        QTest::newRow("HelpPath") << "edt7_VarSet" << "" << false;
        QTest::newRow("Help File Name") << "edt11_VarSet" << "" << false;
        QTest::newRow("Database Path") << "edt10_VarSet" << "" << false;
        QTest::newRow("Database File Name") << "edt9_VarSet" << "" << false;
        QTest::newRow("Install on Drive") << "edt12_VarSet" << "" << false;
    }

    // The window as created, before anything is loaded.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(bool, editable);
        TForm_Main window;
        auto *edit = window.findChild<QLineEdit *>(name);
        QVERIFY(edit);
        QCOMPARE(edit->text(), initial);
        QCOMPARE(edit->isEnabled(), editable);
        // A field that cannot be edited has the colour of a button face as its background. The
        // Disabled group is the one to look at, as a disabled field is painted with it.
        if (!editable)
            QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base),
                     edit->palette().color(QPalette::Active, QPalette::Button));
        // The name picks the expected direction: edt2_ErrorSet reads from the right,
        // edt2_ClientSet from the left.
        QCOMPARE(edit->layoutDirection(), name.contains("ErrorSet") ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void windowAndButtons()
    {
        TForm_Main window;
        QCOMPARE(window.size(), QSize(973, 567));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowTitle().isEmpty());
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window.font().pixelSize(), 12);
        QCOMPARE(window.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(control<QPushButton>(window, "BitBtn_Ok")->text(), QString("Ok"));
        QCOMPARE(control<QPushButton>(window, "BitBtn_Cancel")->text(), QString("Cancel"));
        QCOMPARE(control<QPushButton>(window, "btn1")->text(), QString("Clear Error"));
        QCOMPARE(control<QPushButton>(window, "Button3")->text(), QString("..."));
        QVERIFY(!control<QPushButton>(window, "BitBtn_Ok")->icon().isNull());
        QVERIFY(!control<QPushButton>(window, "BitBtn_Cancel")->icon().isNull());
        auto *group = control<QGroupBox>(window, "rgRG_ClientSet");
        QStringList items;
        // The star marks a checked item, so one list comparison covers the captions, their order
        // and the choice made beforehand.
        for (QRadioButton *b : group->findChildren<QRadioButton *>())
            items << b->text() + (b->isChecked() ? "*" : "");
        QCOMPARE(items, QStringList({"2000", "XP", "2003 Server*"}));
        // Three columns: the items side by side on one line.
        const auto buttons = group->findChildren<QRadioButton *>();
        // Positions count only after the layout has run, hence the wait for exposure below.
        // Showing the window also starts the load, whose message box needs an answer.
        BoxAnswerer boxes;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(buttons[0]->y(), buttons[2]->y());
        QVERIFY(buttons[0]->x() < buttons[1]->x() && buttons[1]->x() < buttons[2]->x());
    }

    // A profile without the store: the keys appear, every field is empty but
    // the host name, and Ok writes the two client values, then refuses.
    void freshProfile()
    {
        ShownEditor e;
        QVERIFY(e.load());
        QCOMPARE(e.boxes.texts(), QStringList{TForm_Main::loadedMessage});
        for (auto group : {L::Group::ApplicationError, L::Group::ClientSetting, L::Group::SetupInstall,
                           L::Group::Variable})
            QVERIFY(keyPresent(group));
        // The store file writes a value as its quoted name, an equals sign and the data, so this
        // pair of characters would betray a value of any type, text or number.
        QVERIFY(!storeBytes().contains("\"="));  // no value anywhere
        QCOMPARE(field(e.window, "edt1_ClientSet"), QSysInfo::machineHostName());
        for (const auto &[value, name] : valueFields())
            QVERIFY2(field(e.window, name).isEmpty(), name);
        QVERIFY(field(e.window, "edt12_VarSet").isEmpty());
        QCOMPARE(e.selectedType(), QString());

        // No type is selected, so the save stops between the client address and the Windows type.
        e.save();
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, TForm_Main::noWindowsTypeMessage}));
        QCOMPARE(e.boxes.seen().first().caption, QString("Save change"));
        QCOMPARE(e.boxes.seen().first().icon, QMessageBox::Warning);
        QCOMPARE(stored(L::ClientName), QSysInfo::machineHostName());
        // The empty address is stored as an empty text. That differs from a missing value, for
        // which stored() holds nothing, as the loop below expects.
        QCOMPARE(stored(L::ClientIpAddress), QString(""));
        // Leaves out the values of the client group other than ClientWindows, since the save had
        // already written the name and the address when it stopped.
        for (const L::Value &value : L::allValues)
            if (value.group != L::Group::ClientSetting || value.valueName() == "ClientWindows")
                QVERIFY2(!stored(value), qPrintable(value.valueName()));
        QVERIFY(e.window.isVisible());
        // The refusal puts the focus into the group of type buttons, where the missing choice is
        // to be made.
        QVERIFY(control<QGroupBox>(e.window, "rgRG_ClientSet")->isAncestorOf(e.window.focusWidget()));
    }

    void loadShowsStore()
    {
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        // The stored client name is never shown: the host name is.
        QCOMPARE(field(e.window, "edt1_ClientSet"), QSysInfo::machineHostName());
        // The optional from stored() is dereferenced unchecked, which holds because seedFullStore
        // fills every value of the table. A value added to valueFields has to be seeded there as
        // well.
        for (const auto &[value, name] : valueFields())
            QCOMPARE(field(e.window, name), *stored(value));
        // No stored value has this text: it is the part of the paths above the Pump folder, so
        // /srv/data/Pump/ gives /srv/data/.
        QCOMPARE(field(e.window, "edt12_VarSet"), QString("/srv/data/"));
        QCOMPARE(e.selectedType(), QString("2000"));
    }

    // The error date and time stand at the right of their fields, as the
    // error text does, whatever letters they hold.
    void errorFieldsStandAtTheRight()
    {
        seed({{L::LastErrorDate, "1392/01/05"}, {L::LastErrorTime, "10:15:00"},
              {L::LastErrorText, "Access violation"}});
        ShownEditor e;
        QVERIFY(e.load());
        for (const char *name : {"edt1_ErrorSet", "edt2_ErrorSet", "edt3_ErrorSet"}) {
            QLineEdit *edit = control(e.window, name);
            // The drawn pixels are measured instead of the alignment flag, because direction and
            // alignment together decide where the letters land.
            const InkSpan ink =
                InkSpan::ofText(edit, [edit](const QString &t) { edit->setText(t); }, edit->text());
            // Text standing at the right leaves the smaller gap on that side. The test for
            // emptiness comes first, as gaps mean nothing where no ink was drawn.
            QVERIFY2(!ink.isEmpty() && ink.rightGap() < ink.leftGap(),
                     qPrintable(QStringLiteral("%1: ink from %2 to %3 of %4")
                                    .arg(name)
                                    .arg(ink.left)
                                    .arg(ink.right)
                                    .arg(ink.width)));
        }
    }

    // A value longer than its field shows its start when loaded: the field
    // as loaded looks, where the first characters go, as it does holding
    // only them.
    void longValueShowsItsStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Client IP") << "edt2_ClientSet";
        QTest::newRow("Install Path") << "edt8_VarSet";
    }

    void longValueShowsItsStart()
    {
        QFETCH(QString, name);
        // A true beginning of the long value, so that both pictures below show the same characters
        // at the place compared.
        const QString start = QStringLiteral("fe80::");
        const QString value = start + QStringLiteral("1234:5678:9abc:def0:1234:5678:9abc:def0/64 with a tail");
        seedFullStore();
        seed({{L::ClientIpAddress, value}, {L::InstallPath, value}});
        ShownEditor e;
        QVERIFY(e.load());
        QLineEdit *edit = control(e.window, name.toLatin1().constData());
        QCOMPARE(edit->text(), value);
        // Guards the test itself: a value that fitted would show its start however the field was
        // scrolled.
        QVERIFY2(edit->fontMetrics().horizontalAdvance(value) > edit->width(), "the value fits its field");
        // Has to be taken before the measuring, which replaces the text of the field.
        const QImage loaded = edit->grab().toImage();
        // ofText leaves the field holding only the short text, and the second picture relies on
        // that.
        const InkSpan ink = InkSpan::ofText(edit, [edit](const QString &t) { edit->setText(t); }, start);
        const QImage alone = edit->grab().toImage();
        QVERIFY(!ink.isEmpty());
        // left and right are both columns with ink, hence the added one: ink from 4 to 33 is 30
        // columns wide. Columns further right are not compared, since there the loaded picture
        // goes on with the rest of the value.
        const QRect where(ink.left, 0, ink.right - ink.left + 1, loaded.height());
        QCOMPARE(loaded.copy(where), alone.copy(where));
    }

    // The stored text has to match exactly. "Windows Xp" selects the button captioned XP, while
    // another letter case or a blank in front selects nothing at all, not even the 2003 Server
    // button that is checked in a window as created.
    void windowsTypeMapping_data()
    {
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("selected");
        QTest::newRow("2000") << "Windows 2000" << "2000";
        QTest::newRow("XP") << "Windows Xp" << "XP";
        QTest::newRow("2003") << "Windows 2003 Server" << "2003 Server";
        QTest::newRow("upper-case XP") << "Windows XP" << "";
        QTest::newRow("lower case") << "windows 2000" << "";
        QTest::newRow("blank before") << " Windows Xp" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other") << "Debian 12" << "";
    }

    void windowsTypeMapping()
    {
        QFETCH(QString, storedType);
        QFETCH(QString, selected);
        // The type is the only value stored here, and the load still reaches its loaded message
        // with the others missing.
        seed({{L::ClientWindows, storedType}});
        ShownEditor e;
        QVERIFY(e.load());
        QCOMPARE(e.selectedType(), selected);
    }

    // "Windows XP" in another letter case selects nothing; the save asks for
    // a choice, and the choice is stored in the store's own spelling.
    void saveNeedsChoiceThenStoresIt()
    {
        seedFullStore();
        seed({{L::ClientWindows, "windows xp"}});
        ShownEditor e;
        QVERIFY(e.load());
        e.save();
        QCOMPARE(e.boxes.texts().last(), TForm_Main::noWindowsTypeMessage);
        // The refused save leaves the unknown spelling alone. LastUserConnect still being ali
        // shows that it stopped before the logon user was written.
        QCOMPARE(stored(L::ClientWindows), QString("windows xp"));
        QCOMPARE(stored(L::LastUserConnect), QString("ali"));

        e.choose("XP");
        e.save();
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, TForm_Main::savedMessage}));
        QCOMPARE(stored(L::ClientWindows), QString("Windows Xp"));
        QVERIFY(!e.window.isVisible());
    }

    // Every text goes back trimmed, LastUserConnect takes the logon user, and
    // the program ends without the exit question.
    void saveWritesEverything()
    {
        seedFullStore();
        seed({{L::Version, "  1.3.0.0\t"}, {L::HelpFileName, "\x01Norvela.chm \r\n"}});
        ShownEditor e;
        QVERIFY(e.load());
        // After the load this field holds the host name, and the typed characters would be added
        // to it.
        control(e.window, "edt1_ClientSet")->setText(QString());
        QTest::keyClicks(control(e.window, "edt1_ClientSet"), "  office-pc \t");
        QTest::keyClicks(control(e.window, "edt2_ClientSet"), "  ");
        e.choose("2003 Server");
        e.save();
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, TForm_Main::savedMessage}));
        QVERIFY(!e.window.isVisible());

        QCOMPARE(stored(L::ClientName), QString("office-pc"));
        QCOMPARE(stored(L::ClientIpAddress), QString("10.0.0.5"));
        QCOMPARE(stored(L::ClientWindows), QString("Windows 2003 Server"));
        QCOMPARE(stored(L::Version), QString("1.3.0.0"));
        QCOMPARE(stored(L::HelpFileName), QString("Norvela.chm"));
        RegistryAccessor logon;
        // The expected user is read from the registry, not written into the test, so the test
        // holds under any logon name. The check for an empty name keeps two empty texts from
        // passing as equal.
        QVERIFY(logon.openKey(QString::fromUtf16(L::explorerKey), true));
        const QString user = logon.readString(QString::fromUtf16(L::logonUserValue));
        QVERIFY(!user.isEmpty());
        QCOMPARE(stored(L::LastUserConnect), user);
        // The load had put ali here, so the save changes the field as well as the store.
        QCOMPARE(field(e.window, "edt3_VarSet"), user);
        // Asks only whether each value is still there; the two comparisons after the loop take
        // samples of the exact texts.
        for (const L::Value &value :
             {L::LastErrorText, L::LastErrorTime, L::LastErrorDate, L::DateTime, L::LastUpdate,
              L::LastDateConnect, L::LastTimeConnect, L::NetPath, L::InstallPath, L::HelpPath,
              L::DataBasePath, L::DataBaseName})
            QVERIFY2(stored(value).has_value(), qPrintable(value.valueName()));
        QCOMPARE(stored(L::LastErrorText), QString::fromUtf16(u"\u062e\u0637\u0627 in start-up"));
        QCOMPARE(stored(L::DataBasePath), QString("/srv/data/Pump/Database/"));
    }

    void saveAnsweredNo()
    {
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        // Comparing the raw bytes covers all keys and values at once, including ones that this
        // test does not name.
        const QByteArray before = storeBytes();
        control(e.window, "edt2_ClientSet")->setText("10.9.9.9");
        e.save(QMessageBox::No);
        QCOMPARE(e.boxes.texts(), QStringList{TForm_Main::saveQuestion});
        QCOMPARE(storeBytes(), before);
        QVERIFY(e.window.isVisible());
        // The logon user goes into this field only with a confirmed save, so the question has to
        // be answered before the field changes.
        QCOMPARE(field(e.window, "edt3_VarSet"), QString("ali"));
    }

    // Clear Error empties the stored error but not the fields, so a later
    // save writes the old texts back.
    void clearErrorThenSave()
    {
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        // Drops the loaded message, so that the list below holds only what Clear Error raises.
        e.boxes.clear();
        click(control<QPushButton>(e.window, "btn1"));
        QCOMPARE(e.boxes.texts(), QStringList{"The Error Software is Clean."});
        // The three values are emptied, not deleted: stored() still finds each of them and gives
        // an empty text.
        for (const L::Value &value : {L::LastErrorText, L::LastErrorTime, L::LastErrorDate})
            QCOMPARE(stored(value), QString(""));
        QCOMPARE(field(e.window, "edt2_ErrorSet"), QString("10:15:00"));
        QCOMPARE(stored(L::Version), QString("1.2.0.0"));

        e.save();
        QCOMPARE(stored(L::LastErrorTime), QString("10:15:00"));
        QCOMPARE(stored(L::LastErrorDate), QString("1392/01/05"));
        QCOMPARE(stored(L::LastErrorText), QString::fromUtf16(u"\u062e\u0637\u0627 in start-up"));
    }

    // A value of the wrong type ends the load with the registry layer's
    // message in the error box; the window stays.
    void loadMeetsValueOfWrongType()
    {
        seedFullStore();
        QByteArray bytes = storeBytes();
        bytes.replace("\"ClientIpAddress\"=\"10.0.0.5\"", "\"ClientIpAddress\"=dword:00000005");
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        // load() would wait in vain here, as the loaded message does not come. The error box is
        // awaited in its place.
        ShownEditor e;
        e.window.show();
        QTRY_COMPARE(e.boxes.texts(), QStringList{"Invalid data type for 'ClientIpAddress'"});
        QCOMPARE(e.boxes.seen().first().icon, QMessageBox::Critical);
        QVERIFY(e.window.isVisible());
        // Nothing after the failing step was shown.
        QCOMPARE(field(e.window, "Edit1_InstallSet"), QString("1.0.0.0"));
    }

    // A write that fails reaches the application's error box; what was not
    // yet written stays as it was and the window stays open for another try.
    void failingWrite()
    {
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        control(e.window, "edt2_ClientSet")->setText("10.7.7.7");
        const QByteArray before = storeBytes();
        // The store cannot be changed while its lock cannot be taken.
        const QString lock = storeFile() + ".lock";
        // A folder with the name of the lock file keeps the lock from being taken. A file left
        // under that name has to go first, or mkdir would fail.
        QFile::remove(lock);
        QVERIFY(QDir().mkdir(lock));
        e.save();
        // The folder goes before the comparisons, because a failed one leaves the test at once and
        // the blocked lock would then spoil the tests after it.
        QVERIFY(QDir().rmdir(lock));
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, "Failed to set data for 'ClientName'"}));
        QCOMPARE(e.boxes.seen().last().icon, QMessageBox::Critical);
        // The client name is the first value to be written, so a save that fails there has changed
        // nothing.
        QCOMPARE(storeBytes(), before);
        QVERIFY(e.window.isVisible());

        // The second try works in the same window with the address typed before the failure, so
        // nothing has to be entered again.
        e.save();
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, TForm_Main::savedMessage}));
        QCOMPARE(stored(L::ClientIpAddress), QString("10.7.7.7"));
    }

    // A store that cannot be changed at all: the load shows what it can, but
    // neither a save nor Clear Error claims to have written anything.
    void storeCannotBeChanged()
    {
        const QString lock = storeFile() + ".lock";
        QFile::remove(lock);
        // Blocked before the load this time, and with no store yet. mkpath also makes the folders
        // above the lock, which mkdir would not.
        QVERIFY(QDir().mkpath(lock));
        ShownEditor e;
        const bool loaded = e.load();
        e.save();
        // Copied before the list is cleared. The results are gathered in locals and checked only
        // after the lock is free again, as in failingWrite.
        const QList<BoxAnswerer::Seen> saving = e.boxes.seen();
        e.boxes.clear();
        click(control<QPushButton>(e.window, "btn1"));
        const QStringList clearing = e.boxes.texts();
        const bool visible = e.window.isVisible();
        QVERIFY(QDir().rmdir(lock));

        QVERIFY(loaded);
        QVERIFY(storeBytes().isEmpty());
        QCOMPARE(saving.size(), 2);
        // With no store the key itself is missing, so the save fails on creating it. In
        // failingWrite the keys were there and the first value failed.
        QCOMPARE(saving[1].text, QString("Failed to create key \\Software\\Norvela1\\Client Setting"));
        QCOMPARE(saving[1].icon, QMessageBox::Critical);
        QCOMPARE(clearing, QStringList{"Failed to create key \\Software\\Norvela1\\Application Error"});
        QVERIFY(visible);
    }

    void exitQuestion_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Cancel, No") << true << false;
        QTest::newRow("Cancel, Yes") << true << true;
        QTest::newRow("close box, No") << false << false;
        QTest::newRow("close box, Yes") << false << true;
    }

    void exitQuestion()
    {
        QFETCH(bool, byCancel);
        QFETCH(bool, confirm);
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        // An unsaved change makes the byte comparison at the end meaningful: an exit that stored
        // the fields would show.
        control(e.window, "edt2_ClientSet")->setText("10.9.9.9");
        const QByteArray before = storeBytes();
        e.boxes.clear();
        e.boxes.answer(confirm ? QMessageBox::Yes : QMessageBox::No);
        if (byCancel)
            click(control<QPushButton>(e.window, "BitBtn_Cancel"));
        else
            e.window.close();
        QCOMPARE(e.boxes.texts(), QStringList{"Are you want to exit from application?"});
        QCOMPARE(e.boxes.seen().first().caption, QString("Exit"));
        QCOMPARE(e.boxes.seen().first().icon, QMessageBox::Question);
        QCOMPARE(e.window.isVisible(), !confirm);
        QCOMPARE(storeBytes(), before);
    }

    // What the editor saves is what the selection program reads, and the
    // catalogue is found at the derived database folder.
    void roundTrip()
    {
        // Only the two file names are seeded, so the folders read back later can come from nowhere
        // but the picker, and the Windows type has to be chosen before the save.
        seed({{L::DataBaseName, "db_Norvela.sqlite"}, {L::HelpFileName, "Norvela.chm"}});
        QVERIFY(QDir().mkpath(QDir::homePath() + "/setup/files"));
        ShownEditor e;
        QVERIFY(e.load());
        // Set before the click on Button3, because the picker is worked and closed before that
        // click returns. The handler stays in place for the rest of the test, so it leaves dialogs
        // other than the picker alone.
        e.boxes.onDialog([](QWidget *dialog) {
            auto *picker = qobject_cast<TForm_Path *>(dialog);
            if (!picker)
                return;
            auto *drives = control<QComboBox>(*picker, "DriveComboBox1");
            drives->setCurrentIndex(drives->findText(QDir::homePath() + '/'));
            auto *folders = control<QTreeView>(*picker, "DirectoryListBox1");
            auto *model = qobject_cast<QFileSystemModel *>(folders->model());
            folders->setCurrentIndex(model->index(QDir::homePath() + "/setup/files"));
            click(control<QPushButton>(*picker, "BitBtn1"));
        });
        click(control<QPushButton>(e.window, "Button3"));
        const QString drive = QDir::homePath() + '/';
        // The folder chosen was setup/files, yet the path starts at the drive: only the drive of
        // the choice counts.
        QCOMPARE(field(e.window, "edt10_VarSet"), drive + "Pump/Database/");
        e.choose("XP");
        e.save();
        QCOMPARE(e.boxes.texts().last(), TForm_Main::savedMessage);

        RegRec settings;
        QStringList messages;
        // Reads through the function of the selection program instead of stored(), so a key or
        // value name on which the two programs differ would show. Anything it has to report lands
        // in messages.
        ReadInstallSettings(settings, [&](const QString &m) { messages << m; });
        QVERIFY(messages.isEmpty());
        const QList<std::pair<QString, const char *>> read{
            {settings.LastErrorText, "edt3_ErrorSet"}, {settings.ClientName, "edt1_ClientSet"},
            {settings.ClientIpAddress, "edt2_ClientSet"}, {settings.Version, "Edit1_InstallSet"},
            {settings.LastUserConnect, "edt3_VarSet"},  {settings.NetPath, "edt6_VarSet"},
            {settings.InstallPath, "edt8_VarSet"},      {settings.HelpPath, "edt7_VarSet"},
            {settings.HelpFileName, "edt11_VarSet"},    {settings.DataBasePath, "edt10_VarSet"},
            {settings.DataBaseName, "edt9_VarSet"}};
        // The comparison holds for LastUserConnect too, because the save put the logon user into
        // the field as well as into the store.
        for (const auto &[value, name] : read)
            QCOMPARE(value, field(e.window, name));
        QCOMPARE(settings.ClientWindows, QString("Windows Xp"));
        QCOMPARE(settings.NetPath, drive + "Pump/Bin/");
        QCOMPARE(settings.InstallPath, drive + "Pump/");
        QCOMPARE(settings.HelpPath, drive + "Pump/Help/");

        QVERIFY(QDir().mkpath(settings.DataBasePath));
        // Joined without a separator, since the derived folder ends in a slash. The catalogue is
        // made only now, at the place the settings name, so opening it tests path and name
        // together.
        const QString catalogue = settings.DataBasePath + settings.DataBaseName;
        TestCatalogue::addSeries(catalogue, "T_Pump01_02_01_03_5", {{1, 1, "NKV 10-2"}},
                                 {{1, 2.5, 60.0, 1, 1}});
        CatalogueConnection connection;
        connection.open(catalogue);
        QVERIFY(connection.isOpen());
        QCOMPARE(connection.databaseFile(), catalogue);
    }

    // Another program writing its own values while the editor saves: neither
    // loses anything.
    void saveBesideAnotherWriter()
    {
        seedFullStore();
        ShownEditor e;
        QVERIFY(e.load());
        control(e.window, "edt2_ClientSet")->setText("10.1.1.1");

        QTemporaryDir scratch;
        const QString stopFile = scratch.filePath("stop");
        QProcess writer;
        // The helper writes values of its own until the file named here exists.
        writer.start(EDITOR_STORE_WRITER, {stopFile});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead());
        // This line says that the writer is at work, so the save below runs beside it and not
        // before it.
        QCOMPARE(writer.readLine().trimmed(), QByteArray("writing"));

        e.save();
        // Creating the empty file is the signal to stop; the helper then prints how many values it
        // wrote.
        QFile(stopFile).open(QIODevice::WriteOnly);
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        bool ok = false;
        const int written = writer.readAll().trimmed().toInt(&ok);
        // A minimum count keeps the test from passing when the writer hardly ran.
        QVERIFY(ok && written > 5);

        QCOMPARE(e.boxes.texts().last(), TForm_Main::savedMessage);
        QCOMPARE(stored(L::ClientIpAddress), QString("10.1.1.1"));
        QCOMPARE(stored(L::ClientWindows), QString("Windows 2000"));
        for (const auto &[value, name] : valueFields())
            QCOMPARE(stored(value), field(e.window, name));
        // The writer numbers its values and takes the two keys by turns: Writer0 with 0 lies under
        // Variable, Writer1 with 1 under ClientSetting. A gap would mean that the editor's save
        // had overwritten its change.
        for (int i = 0; i < written; ++i) {
            const auto group = i % 2 == 0 ? L::Group::Variable : L::Group::ClientSetting;
            QCOMPARE(stored(L::keyPath(group), QString("Writer%1").arg(i)), QString::number(i));
        }
    }

    // The save question says when the catalogue the store will name is not
    // there, since Norvela then fails at its next start; the user may still
    // save. A server's address is not a file and is not looked for.
    void saveQuestionWarnsOfAMissingCatalogue_data()
    {
        // %1 in path and note stands for the temporary folder, which the test fills in because
        // each row makes its own.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");   // a part of the note; empty: no note
        QTest::newRow("catalogue there") << "%1/" << "db_Norvela.sqlite" << "";
        QTest::newRow("no such file") << "%1/" << "other.sqlite" << "%1/other.sqlite";
        // Path and name are joined as they stand: /tmp/x and db_Norvela.sqlite give
        // /tmp/xdb_Norvela.sqlite, which is not there although the folder holds the catalogue.
        QTest::newRow("path without its slash") << "%1" << "db_Norvela.sqlite" << "%1db_Norvela.sqlite";
        // The joined path exists but is a folder, so finding something under the name is not
        // enough.
        QTest::newRow("a folder of that name") << "%1/" << "." << "%1/.";
        QTest::newRow("server address") << "" << "postgresql://office/pumps" << "";
        QTest::newRow("nothing named") << "" << "" << "Database Path and Database File Name are empty";
    }
    void saveQuestionWarnsOfAMissingCatalogue()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, note);
        QTemporaryDir folder;
        // An empty file will do, as the question asks only whether a file is there, not whether it
        // is a catalogue.
        QFile(folder.filePath("db_Norvela.sqlite")).open(QIODevice::WriteOnly);
        seedFullStore();
        // arg() gives a text without %1 back unchanged and only prints a warning, so the rows with
        // an empty path need no case of their own.
        seed({{L::DataBasePath, path.arg(folder.path())}, {L::DataBaseName, name}});
        ShownEditor e;
        QVERIFY(e.load());
        // Answered No first, which keeps the window open for the second save below.
        e.save(QMessageBox::No);
        QCOMPARE(e.boxes.texts(), QStringList{TForm_Main::saveQuestion});
        const QString shown = e.boxes.seen().constFirst().note;
        // The warning travels in the note of the box, so the question text is the same for all
        // rows.
        if (note.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(shown.contains(note.arg(folder.path())), qPrintable(shown));
        QVERIFY(e.window.isVisible());

        // The warning does not stop a save.
        e.save(QMessageBox::Yes);
        QCOMPARE(e.boxes.texts(), QStringList({TForm_Main::saveQuestion, TForm_Main::savedMessage}));
    }
};

EDITOR_TEST_MAIN(TestTFormMain)
#include "tst_tform_main.moc"
