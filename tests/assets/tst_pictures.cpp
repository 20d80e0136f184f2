// Every picture compiled into norvela_assets loads as SVG, has the size the
// screens are laid out for, and draws something.
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Picture {
    const char *path;
    int width;
    int height;
};

// Pictures drawn edge to edge (buttons, background, drawings); icons may be
// transparent around their shape.
bool isOpaque(const QString &path) { return !path.startsWith(QLatin1String(":/icons/")); }

QList<Picture> expectedPictures()
{
    QList<Picture> list = {
        {":/shell/background.svg", 912, 525},
        {":/shell/btn1.svg", 221, 55},
        {":/shell/btn2.svg", 221, 57},
        {":/shell/btn3.svg", 221, 57},
        {":/shell/btn4.svg", 221, 57},
        {":/shell/btn5.svg", 221, 57},
        {":/info/selcalc_2.svg", 221, 57},
        {":/info/selcalc_20.svg", 221, 57},
        {":/info/selcalc_3.svg", 221, 57},
        {":/info/selcalc_search.svg", 156, 57},
        {":/info/selcalc_design.svg", 156, 57},
        {":/info/call.svg", 750, 100},
        {":/icons/tick.svg", 32, 32},
        {":/icons/cross.svg", 32, 32},
        {":/icons/door.svg", 32, 32},
        {":/icons/printer.svg", 32, 32},
        {":/icons/back.svg", 32, 32},
        {":/icons/app.svg", 32, 32},
        {":/icons/tree.svg", 32, 32},
    };
    static QList<QByteArray> pumpPaths;
    if (pumpPaths.isEmpty())
        for (int i = 1; i <= 23; ++i)
            pumpPaths << QByteArray(":/pumps/img_") + QByteArray::number(i) + ".svg";
    for (const QByteArray &p : std::as_const(pumpPaths))
        list.append({p.constData(), 420, 297});
    return list;
}

QImage render(const QString &path, QSize size)
{
    QSvgRenderer renderer(path);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void picture_data();
    void picture();
    void noUnexpectedPictures();
    void aliasesShowTheSameDrawing();
    void captionsShareOneFont_data();
    void captionsShareOneFont();
    void outlinedTextDrawsAsItsSource_data();
    void outlinedTextDrawsAsItsSource();
};

void TestPictures::initTestCase()
{
    Q_INIT_RESOURCE(pictures);
}

void TestPictures::init()
{
    // The SVG parser reports unsupported or broken markup as warnings.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestPictures::picture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const Picture &p : expectedPictures())
        QTest::newRow(p.path) << QString::fromLatin1(p.path) << QSize(p.width, p.height);
}

void TestPictures::picture()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QVERIFY2(QFile::exists(path), qPrintable(path));
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));

    const QImage image = render(path, size);
    QSet<QRgb> colours;
    qint64 painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                ++painted;
            if (colours.size() < 64)
                colours.insert(line[x]);
        }
    }
    const qint64 total = qint64(size.width()) * size.height();
    QVERIFY2(colours.size() >= 3, qPrintable(path + QStringLiteral(": blank or single-coloured")));
    if (isOpaque(path)) {
        QCOMPARE(painted, total);
    } else {
        QVERIFY2(painted >= total / 10, qPrintable(path + QStringLiteral(": almost nothing drawn")));
        QVERIFY2(painted < total, qPrintable(path + QStringLiteral(": icon has no transparent margin")));
    }
}

void TestPictures::noUnexpectedPictures()
{
    QSet<QString> expected;
    for (const Picture &p : expectedPictures())
        expected.insert(QString::fromLatin1(p.path));

    QSet<QString> found;
    for (const QString &folder : {QStringLiteral(":/shell"), QStringLiteral(":/info"),
                                 QStringLiteral(":/icons"), QStringLiteral(":/pumps")}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.insert(it.next());
    }
    QCOMPARE(found, expected);
}

void TestPictures::aliasesShowTheSameDrawing()
{
    const QSize size(420, 297);
    QCOMPARE(render(QStringLiteral(":/pumps/img_6.svg"), size),
             render(QStringLiteral(":/pumps/img_5.svg"), size));
    QCOMPARE(render(QStringLiteral(":/pumps/img_14.svg"), size),
             render(QStringLiteral(":/pumps/img_13.svg"), size));
}

void TestPictures::captionsShareOneFont_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("selection menu") << QStringList{QStringLiteral(":/info/selcalc_2.svg"),
                                                   QStringLiteral(":/info/selcalc_20.svg"),
                                                   QStringLiteral(":/info/selcalc_3.svg"),
                                                   QStringLiteral(":/info/selcalc_search.svg"),
                                                   QStringLiteral(":/info/selcalc_design.svg")};
}

// The buttons of one screen write their captions in one font: the same face,
// size and weight in every picture, whether a caption takes one line or two.
void TestPictures::captionsShareOneFont()
{
    QFETCH(QStringList, pictures);
    QMap<QString, QStringList> fonts;   // font -> the pictures that use it
    for (const QString &path : pictures) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QXmlStreamReader svg(&file);
        int captions = 0;
        while (!svg.atEnd()) {
            svg.readNext();
            if (!svg.isStartElement() || svg.name() != QLatin1String("text"))
                continue;
            ++captions;
            const QXmlStreamAttributes a = svg.attributes();
            const QString font = a.value(QLatin1String("font-family")).toString() + QLatin1Char(' ')
                                 + a.value(QLatin1String("font-size")).toString() + QLatin1Char(' ')
                                 + a.value(QLatin1String("font-weight")).toString();
            if (!fonts[font].contains(path))
                fonts[font].append(path);
        }
        QVERIFY2(!svg.hasError(), qPrintable(path + QStringLiteral(": ") + svg.errorString()));
        QVERIFY2(captions > 0, qPrintable(path + QStringLiteral(": no caption")));
    }
    QStringList found;
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it)
        found.append(it.key() + QStringLiteral(" in ") + it.value().join(QStringLiteral(", ")));
    QVERIFY2(fonts.size() == 1, qPrintable(found.join(QStringLiteral("; "))));
}

void TestPictures::outlinedTextDrawsAsItsSource_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"background", "btn1", "btn2", "btn3", "btn4", "btn5"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The main window's pictures are compiled in with their text as outlines, so
// that the window's first frame needs no font: each must hold no text and
// draw as its source does, at the size the window shows it and at twice that.
void TestPictures::outlinedTextDrawsAsItsSource()
{
    QFETCH(QString, name);
    const QString compiled = QStringLiteral(":/shell/%1.svg").arg(name);
    const QString source = QStringLiteral(NORVELA_ASSETS_DIR "/shell/%1.svg").arg(name);
    QFile file(compiled);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QVERIFY2(!svg.contains("<text"), qPrintable(compiled));
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY2(original.readAll().contains("<text"), qPrintable(source + QStringLiteral(": no text to outline")));

    const QSize size = QSvgRenderer(source).defaultSize();
    for (const QSize at : {size, size * 2}) {
        const QImage expected = render(source, at);
        const QImage actual = render(compiled, at);
        QCOMPARE(actual.size(), expected.size());
        // Edges may differ by antialiasing; misplaced or missing text would
        // differ over whole glyphs.
        qint64 difference = 0;
        qint64 pixelsOff = 0;
        for (int y = 0; y < at.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < at.width(); ++x) {
                const int d = qAbs(qRed(a[x]) - qRed(e[x])) + qAbs(qGreen(a[x]) - qGreen(e[x]))
                              + qAbs(qBlue(a[x]) - qBlue(e[x])) + qAbs(qAlpha(a[x]) - qAlpha(e[x]));
                difference += d;
                if (d > 96)
                    ++pixelsOff;
            }
        }
        const qint64 pixels = qint64(at.width()) * at.height();
        QVERIFY2(difference < pixels, qPrintable(QStringLiteral("%1 at %2x%3: mean difference %4")
                                                     .arg(name).arg(at.width()).arg(at.height())
                                                     .arg(double(difference) / double(pixels))));
        QVERIFY2(pixelsOff < pixels / 1000, qPrintable(QStringLiteral("%1 at %2x%3: %4 pixels differ")
                                                          .arg(name).arg(at.width()).arg(at.height())
                                                          .arg(pixelsOff)));
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
