#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivotra"));
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("포인트 관리"));
    w.show();
    return app.exec();
}
