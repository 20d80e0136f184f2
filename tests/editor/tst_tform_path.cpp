/*
 * Works the folder picker TForm_Path, mostly as opened by the "..." button of the main window, and
 * checks that OK turns the chosen drive into five path texts while Cancel leaves them as they
 * were. One main window with its picker serves the whole run, over a store seeded once, so texts
 * and the chosen folder carry over from one test to the next. The tests reach that picker through
 * openPicker, which hands it to an action that has to close it.
 */
#include "editortestenv.h"
#include "tform_main.h"
#include "tform_path.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

using namespace EditorTest;
namespace L = SettingsLayout;

namespace {

// pathTexts() returns the texts in this order, and okUnchanged lists its expected texts by
// position, so both have to change together.
const char *pathFields[] = {"edt12_VarSet", "edt6_VarSet", "edt8_VarSet", "edt7_VarSet", "edt10_VarSet"};

QString home()
{
    return QDir::homePath();
}

// Chooses the drive by its exact text, then the folder; an empty folder stops after the drive. A
// failed check returns from here only, so the caller still goes on to the click that closes the
// picker.
void browse(TForm_Path &picker, const QString &drive, const QString &folder)
{
    auto *drives = control<QComboBox>(picker, "DriveComboBox1");
    const int index = drives->findText(drive);
    QVERIFY2(index >= 0, qPrintable(drive));
    drives->setCurrentIndex(index);
    if (folder.isEmpty())
        return;
    auto *folders = control<QTreeView>(picker, "DirectoryListBox1");
    auto *model = qobject_cast<QFileSystemModel *>(folders->model());
    QVERIFY(model);
    // The model gives a valid index only for a path that exists on disk, which is why initTestCase
    // makes the folders first.
    const QModelIndex at = model->index(folder);
    QVERIFY2(at.isValid(), qPrintable(folder));
    folders->setCurrentIndex(at);
}

} // namespace

class TestTFormPath : public QObject
{
    Q_OBJECT

private:
    BoxAnswerer *m_boxes = nullptr;
    TForm_Main *m_window = nullptr;
    // Belongs to the main window, where initTestCase finds it as a child, so it is not deleted
    // separately.
    TForm_Path *m_picker = nullptr;

    QStringList pathTexts() const
    {
        QStringList texts;
        for (const char *name : pathFields)
            texts << field(*m_window, name);
        return texts;
    }

    // Opens the picker with "..." and lets the action work it as a user.
    void openPicker(std::function<void(TForm_Path &)> action)
    {
        // Lets the action run once even if the handler is called again, and shows afterwards that
        // the picker came up at all.
        bool done = false;
        m_boxes->onDialog([&](QWidget *dialog) {
            auto *picker = qobject_cast<TForm_Path *>(dialog);
            if (!picker || done)
                return;
            done = true;
            action(*picker);
        });
        click(control<QPushButton>(*m_window, "Button3"));
        // The handler refers to locals of this function, so it has to be taken out before they go.
        m_boxes->onDialog({});
        QVERIFY(done);
        QVERIFY(!m_picker->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(home() + "/install/here/deep"));
        QVERIFY(QDir().mkpath(home() + "/other"));
        removeStore();
        // The seeded paths lie under /srv/data, the derived ones under the home folder, so the two
        // can be told apart. The Windows type is needed as well: without one the save in
        // pathsStoredOnSave would be refused.
        seed({{L::NetPath, "/srv/data/Pump/Bin/"}, {L::InstallPath, "/srv/data/Pump/"},
              {L::HelpPath, "/srv/data/Pump/Help/"}, {L::DataBasePath, "/srv/data/Pump/Database/"},
              {L::HelpFileName, "Norvela.chm"}, {L::DataBaseName, "db_Norvela.sqlite"},
              {L::ClientWindows, "Windows Xp"}});
        m_boxes = new BoxAnswerer;
        m_window = new TForm_Main;
        m_window->show();
        QTRY_VERIFY(m_boxes->texts().contains(TForm_Main::loadedMessage));
        m_picker = m_window->findChild<TForm_Path *>();
        QVERIFY(m_picker);
    }

    void cleanupTestCase()
    {
        // The window goes first, as it may need the answerer for as long as it lives.
        delete m_window;
        delete m_boxes;
    }

    void dialogAsCreated()
    {
        // A picker of its own, since the shared one may have been moved or put into another mode
        // by then.
        TForm_Path fresh;
        QCOMPARE(fresh.size(), QSize(327, 337));
        QCOMPARE(fresh.minimumSize(), fresh.maximumSize());
        QVERIFY(fresh.windowTitle().isEmpty());
        QCOMPARE(fresh.font().pixelSize(), 13);
        QCOMPARE(fresh.mode(), 0);
        QCOMPARE(control<QComboBox>(fresh, "DriveComboBox1")->width(), 206);
        QCOMPARE(control<QTreeView>(fresh, "DirectoryListBox1")->size(), QSize(317, 249));
        QCOMPARE(control<QPushButton>(fresh, "BitBtn1")->text(), QString("OK"));
        QCOMPARE(control<QPushButton>(fresh, "BitBtn2")->text(), QString("Cancel"));
        auto *drives = control<QComboBox>(fresh, "DriveComboBox1");
        QCOMPARE(drives->itemText(0), home() + '/');
        QCOMPARE(drives->currentText(), home() + '/');
        // The folder list shows folders only.
        auto *model = qobject_cast<QFileSystemModel *>(control<QTreeView>(fresh, "DirectoryListBox1")->model());
        QVERIFY(model);
        QVERIFY(!(model->filter() & QDir::Files));
    }

    // OK without touching anything takes the drive of the folder shown.
    void okUnchanged()
    {
        openPicker([](TForm_Path &p) { click(control<QPushButton>(p, "BitBtn1")); });
        const QString d = home() + '/';
        QCOMPARE(pathTexts(), QStringList({d, d + "Pump/Bin/", d + "Pump/", d + "Pump/Help/", d + "Pump/Database/"}));
        // The file names are not derived from the drive and stay as loaded.
        QCOMPARE(field(*m_window, "edt11_VarSet"), QString("Norvela.chm"));
        QCOMPARE(field(*m_window, "edt9_VarSet"), QString("db_Norvela.sqlite"));
    }

    // Any folder of a drive gives the same five texts.
    void okOnFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("first level") << "/other";
        QTest::newRow("deep") << "/install/here/deep";
    }

    void okOnFolder()
    {
        QFETCH(QString, folder);
        openPicker([&](TForm_Path &p) {
            browse(p, home() + '/', home() + folder);
            QCOMPARE(p.currentFolder(), home() + folder);
            click(control<QPushButton>(p, "BitBtn1"));
        });
        // The first and the last of the five texts are checked here; the folder names are expected
        // to leave no trace in them.
        QCOMPARE(field(*m_window, "edt12_VarSet"), home() + '/');
        QCOMPARE(field(*m_window, "edt10_VarSet"), home() + "/Pump/Database/");
    }

    // Cancel and the close box change nothing; the picker keeps the folder
    // the user left it on for the next opening.
    void cancelKeepsFields_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelKeepsFields()
    {
        QFETCH(bool, byCloseBox);
        // Each field gets a text with its own name in it, which no derivation could give, so a
        // rewritten or swapped field shows.
        for (const char *name : pathFields)
            control(*m_window, name)->setText(QString("kept ") + name);
        const QStringList before = pathTexts();
        openPicker([&](TForm_Path &p) {
            browse(p, home() + '/', home() + "/install/here");
            if (byCloseBox)
                p.close();
            else
                click(control<QPushButton>(p, "BitBtn2"));
        });
        QCOMPARE(pathTexts(), before);
        QCOMPARE(m_picker->currentFolder(), home() + "/install/here");

        QString shownAtReopening;
        openPicker([&](TForm_Path &p) {
            // Taken before anything in this opening could move the picker; the comparison follows
            // once it has closed.
            shownAtReopening = p.currentFolder();
            click(control<QPushButton>(p, "BitBtn2"));
        });
        QCOMPARE(shownAtReopening, home() + "/install/here");
    }

    // The derived paths reach the store only with the editor's own save.
    void pathsStoredOnSave()
    {
        openPicker([&](TForm_Path &p) {
            browse(p, home() + '/', home() + "/other");
            click(control<QPushButton>(p, "BitBtn1"));
        });
        QCOMPARE(stored(L::NetPath), QString("/srv/data/Pump/Bin/"));
        m_boxes->clear();
        m_boxes->answer(QMessageBox::Yes);
        // A completed save closes the shared window. Qt Test runs the functions in the order of
        // their declaration, so a test that needs the window open belongs before this one.
        click(control<QPushButton>(*m_window, "BitBtn_Ok"));
        QCOMPARE(m_boxes->texts().last(), TForm_Main::savedMessage);
        QCOMPARE(stored(L::NetPath), home() + "/Pump/Bin/");
        QCOMPARE(stored(L::InstallPath), home() + "/Pump/");
        QCOMPARE(stored(L::HelpPath), home() + "/Pump/Help/");
        QCOMPARE(stored(L::DataBasePath), home() + "/Pump/Database/");
        QCOMPARE(stored(L::DataBaseName), QString("db_Norvela.sqlite"));
    }

    // Opened in any other mode, OK derives nothing.
    void okInOtherMode()
    {
        TForm_Path picker;
        picker.setMode(0);
        BoxAnswerer boxes;
        // Has to be set before exec(), which does not return until the dialog is closed.
        boxes.onDialog([](QWidget *dialog) {
            if (auto *p = qobject_cast<TForm_Path *>(dialog))
                click(control<QPushButton>(*p, "BitBtn1"));
        });
        QCOMPARE(picker.exec(), int(QDialog::Accepted));
        // OK still accepts the dialog, so the result of exec() alone does not tell whether folders
        // were derived.
        QVERIFY(!picker.chosenFolders());
    }
};

EDITOR_TEST_MAIN(TestTFormPath)
#include "tst_tform_path.moc"
