// The floor of the start-up benchmark: the least a Qt program does to show a
// window of the main windows' size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Floor");
    window.resize(500, 400);
    window.show();
    return app.exec();
}
