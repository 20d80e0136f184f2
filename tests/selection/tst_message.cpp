// The message dialog: one line, cut at the label's edge, Enter confirms.

#include "boxanswerer.h"
#include "fonts.h"
#include "tform_message.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QImage labelImage(TForm_Message &dialog, const QString &text)
{
    dialog.lbl1->setText(text);
    return dialog.lbl1->grab().toImage();
}

const QString persianWords = QStringLiteral("مقدار فشار وارد شده خارج از محدوده مجاز اين سري از پمپ ها است");

} // namespace

class TestMessage : public QObject
{
    Q_OBJECT

private slots:
    void dialogWindow()
    {
        TForm_Message dialog;
        QCOMPARE(dialog.size(), QSize(431, 105));
        QVERIFY(dialog.windowTitle().isEmpty());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(dialog.lbl1->geometry(), QRect(16, 24, 401, 26));
        auto *confirm = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QCOMPARE(confirm->geometry(), QRect(176, 64, 88, 31));
        QCOMPARE(confirm->text(), QStringLiteral("تاييد"));
    }

    void longMessageIsCutNotWrapped_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("Persian") << persianWords.repeated(3);
        QTest::newRow("Persian without blanks") << QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقكگلمنوهي").repeated(6);
    }

    void longMessageIsCutNotWrapped()
    {
        QFETCH(QString, message);
        TForm_Message dialog;
        const QImage shown = labelImage(dialog, message);
        QCOMPARE(dialog.lbl1->size(), QSize(401, 26));
        QVERIFY(!dialog.lbl1->wordWrap());
        // Cut at the left edge, on one line: whatever follows the visible part
        // changes nothing (a wrapped label would grow another line), while a
        // change at the start of the text shows.
        QCOMPARE(labelImage(dialog, message + persianWords), shown);
        QVERIFY(labelImage(dialog, QStringLiteral("هشدار ") + message) != shown);
    }

    void confirmCloses_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Enter") << 0;
        QTest::newRow("button") << 1;
    }

    void confirmCloses()
    {
        QFETCH(int, way);
        TForm_Message dialog;
        BoxAnswerer answerer;
        QString shownText;
        answerer.onDialog([&](QWidget *modal) {
            if (modal != &dialog)
                return;
            shownText = dialog.lbl1->text();
            if (way == 0)
                QTest::keyClick(&dialog, Qt::Key_Return);
            else
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        dialog.showMessage(persianWords);
        QCOMPARE(shownText, persianWords);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The text stays until the next caller sets one.
        QCOMPARE(dialog.lbl1->text(), persianWords);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Fonts::setupPersian();
    TestMessage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message.moc"
