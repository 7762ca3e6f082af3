// The floor for the start-up benchmark: the least a Qt Widgets program does
// before its window is on the screen, an empty window the launcher's size.
// Built with the same flags as BRIMZEL.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(513, 50);
    window.show();
    return QApplication::exec();
}
