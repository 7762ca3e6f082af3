// WENDLO's slogan entry on a real X server: keys go through the keyboard
// map and Qt's composing of dead keys, as a player's do.
#include "testsupport.h"
#include "word/uword.h"
#include "xserver.h"

#include <QAction>
#include <QtTest>

namespace {

// The captions of the tiles in cells 0..3, '_' for an empty one.
QString Captions(const Tfword& w) {
    QString s;
    for (int cell = 0; cell < 4; ++cell) {
        const QString caption = w.Tiles[w.Board.TileAt(cell)]->Caption();
        s += caption.isEmpty() ? QString("_") : caption;
    }
    return s;
}

} // namespace

class TestWordX11 : public QObject {
    Q_OBJECT
private slots:
    void deadKeys_data();
    void deadKeys();
};

// Each stroke types one character, a dead key and its letter together.
void TestWordX11::deadKeys_data() {
    QTest::addColumn<QStringList>("keymap");
    QTest::addColumn<QStringList>("strokes");
    QTest::addColumn<QString>("captions");
    const QStringList german{"-layout", "de"};
    const QStringList international{"-layout", "us", "-variant", "intl"};
    QTest::newRow("German: acute, e")
        << german << QStringList{"dead_acute e"} << QString::fromUtf8("é___");
    QTest::newRow("German: circumflex, a")
        << german << QStringList{"dead_circumflex a"} << QString::fromUtf8("â___");
    QTest::newRow("German: between plain keys")
        << german << QStringList{"x", "dead_grave a", "adiaeresis", "y"}
        << QString::fromUtf8("XàäY");
    QTest::newRow("US international: circumflex, space")
        << international << QStringList{"dead_circumflex space"} << "^___";
    QTest::newRow("US international: diaeresis, u")
        << international << QStringList{"dead_diaeresis u"} << QString::fromUtf8("ü___");
}

void TestWordX11::deadKeys() {
    QFETCH(QStringList, keymap);
    QFETCH(QStringList, strokes);
    QFETCH(QString, captions);
    MessageRecorder boxes(true);
    Tfword w;
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.isActiveWindow());
    w.Edit1->trigger();
    QVERIFY(w.Board.SloganEntry);

    QString error;
    QVERIFY2(RunXClient("setxkbmap", keymap, &error), qPrintable(error));
    // As a person types: each stroke lands before the next one is made.
    // (Qt delivers a composed letter at once but queues plain keys, so keys
    // that pile up unprocessed can land out of order, in any widget.)
    for (int i = 0; i < strokes.size(); ++i) {
        QVERIFY2(RunXClient("xdotool", QStringList{"key"} + strokes[i].split(' '), &error),
                 qPrintable(error));
        QTRY_COMPARE(w.Board.NextLetterCell, i + 1);
    }
    QCOMPARE(Captions(w), captions);
}

BRIMZEL_X11_TEST_MAIN(TestWordX11)
#include "tst_uword_x11.moc"
