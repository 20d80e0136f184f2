#include "navigationchain.h"
#include "installsettings.h"
#include "tform_path.h"
#include "tform_tree.h"
#include "tformmain.h"
#include "windowmanagerdisplay.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

// Windows on a 1366×768 screen under openbox: where they come up the first
// time, and that a window shown again comes up where it was left.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<NavigationChain> m_chain;
    std::unique_ptr<TForm_Path> m_picker;

    static QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }
    // The outer rectangle as the window system has it.
    static QRect frame(const QWidget *w) { return w->windowHandle()->frameGeometry(); }

    // Shows the window and waits until the window manager has framed it and
    // the frame has stopped moving.
    static bool showFramed(QWidget *w)
    {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        QRect last;
        for (int stable = 0, i = 0; stable < 3 && i < 100; ++i) {
            QTest::qWait(30);
            const QRect now = frame(w);
            stable = now == last && w->windowHandle()->frameMargins().top() > 0 ? stable + 1 : 0;
            last = now;
        }
        return w->windowHandle()->frameMargins().top() > 0;
    }

    static void hideAndWait(QWidget *w)
    {
        w->hide();
        QTest::qWait(150);
    }

    QWidget *window(const QString &name)
    {
        if (name == QStringLiteral("TForm2"))
            return &m_chain->form2;
        if (name == QStringLiteral("TForm5"))
            return &m_chain->form5;
        if (name == QStringLiteral("TForm99"))
            return &m_chain->dutyPoint;
        return m_picker.get();
    }

private slots:
    void initTestCase()
    {
        m_chain = std::make_unique<NavigationChain>(QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE));
        m_chain->context.TableName = QStringLiteral("T_Pump01_01_01_1");
        m_picker = std::make_unique<TForm_Path>();
    }

    void cleanupTestCase()
    {
        m_picker.reset();
        m_chain.reset();
    }

    void laterShowingsKeepThePlace_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"TForm2", "TForm5", "TForm99", "Form_Path"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void laterShowingsKeepThePlace()
    {
        QFETCH(QString, name);
        QWidget *w = window(name);
        QVERIFY(showFramed(w));
        const QRect first = frame(w);
        hideAndWait(w);
        QVERIFY(showFramed(w));
        QCOMPARE(frame(w), first);

        // Moved by the user (the window manager moves the frame), then shown again.
        const QPoint moved(first.x() - 40, first.y() + 25);
        w->windowHandle()->setFramePosition(moved);
        QTRY_COMPARE(frame(w).topLeft(), moved);
        hideAndWait(w);
        QVERIFY(showFramed(w));
        QCOMPARE(frame(w).topLeft(), moved);
        hideAndWait(w);
        QVERIFY(showFramed(w));
        QCOMPARE(frame(w).topLeft(), moved);
        hideAndWait(w);
    }

    void dutyPointDialogFirstComesUpInTheScreenCentre()
    {
        // A dialog of its own: the chain's one has been shown already.
        NavigationChain chain(QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE));
        chain.context.TableName = QStringLiteral("T_Pump01_01_01_1");
        QWidget *w = &chain.dutyPoint;
        QVERIFY(showFramed(w));
        const QPoint centre = frame(w).center();
        QVERIFY2(qAbs(centre.x() - screenRect().center().x()) <= 1
                     && qAbs(centre.y() - screenRect().center().y()) <= 1,
                 qPrintable(QStringLiteral("frame centre %1,%2").arg(centre.x()).arg(centre.y())));
        hideAndWait(w);
    }

    void treeChartFillsTheScreenLessThirty()
    {
        RegRec settings;
        TFormMain main(settings);
        TForm_Tree tree(&main);
        main.setScreens(nullptr, &tree, nullptr);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        for (int showing = 1; showing <= 2; ++showing) {
            QRect outer;
            QTimer::singleShot(0, &tree, [&] {
                if (QTest::qWaitForWindowExposed(&tree))
                    QTest::qWait(300);
                outer = frame(&tree);
                tree.reject();
            });
            QTest::mouseClick(main.findChild<QToolButton *>(QStringLiteral("btn4")), Qt::LeftButton);
            QVERIFY2(outer == QRect(0, 0, screenRect().width(), screenRect().height() - 30),
                     qPrintable(QStringLiteral("showing %1: %2,%3 %4×%5")
                                    .arg(showing).arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        }
    }
};

int main(int argc, char *argv[])
{
    WindowManagerDisplay display(1366, 768);
    if (!display.valid()) {
        // Nothing to test on: say why, and pass as skipped.
        std::fprintf(stdout, "SKIP   : tst_windowplacement: %s\n", qPrintable(display.reason()));
        return 0;
    }
    qputenv("DISPLAY", display.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
