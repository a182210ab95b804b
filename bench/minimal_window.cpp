// The yardstick of start_time: the least a Qt Widgets program does to show a main window with a
// tree view, at the size the console's window opens with.

#include <QApplication>
#include <QMainWindow>
#include <QTreeView>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTreeView(&window));
    window.resize(816, 523);
    window.show();
    return QApplication::exec();
}
