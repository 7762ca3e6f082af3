// The second floor for the start-up benchmark: the empty window of
// qt_hello.cpp, the launcher's size, with the launcher's three text captions
// drawn where the launcher draws them, in its families, sizes and colour:
// "X" and "?" in bold "Courier New" 48 pixels high, "00:00:00" in "MS Sans
// Serif" 19 pixels high. fontconfig substitutes both families exactly as it
// does for BRIMZEL, so this window pays for finding, loading and shaping
// the same faces, and for nothing else the program does.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QWidget>

namespace {

QFont face(const char* family, int pixels, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setBold(bold);
    font.setPixelSize(pixels);
    return font;
}

class Captions : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(0, 0, 255));
        const QFont big = face("Courier New", 48, true);
        painter.setFont(big);
        painter.drawText(QRect(0, 0, 60, 50), Qt::AlignCenter, QStringLiteral("X"));
        painter.drawText(QRect(450, 0, 60, 50), Qt::AlignCenter, QStringLiteral("?"));
        painter.setFont(face("MS Sans Serif", 19, false));
        painter.drawText(QRect(360, 0, 90, 50), Qt::AlignCenter, QStringLiteral("00:00:00"));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Captions window;
    window.setFixedSize(513, 50);
    window.show();
    return QApplication::exec();
}
