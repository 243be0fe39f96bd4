// A drag source for the end-to-end tests: a small window at the screen's
// top left corner that, pressed with the mouse, drags the files named on its
// command line as a file manager does (text/uri-list), by the window
// system's own drag and drop (XDND on X). Prints "ready" once it shows,
// "dragging" once the drag holds the pointer, "taken" when a window under the
// pointer would take the drop, then what became of the drag: "dropped" or "refused". It runs on
// until ended, as a file manager does: the target may read the files' names after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls))
    {
        setWindowTitle("drag source");
        setGeometry(0, 0, 120, 80);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Said from within the drag's own loop, once it holds the pointer:
        // the mouse may move on from then.
        QTimer::singleShot(0, this, [] {
            std::printf("dragging\n");
            std::fflush(stdout);
        });
        // The window under the pointer would take the drop: the mouse may
        // let go.
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                std::printf("taken\n");
                std::fflush(stdout);
            }
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::IgnoreAction ? "refused" : "dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    Source source(urls);
    source.show();
    return application.exec();
}
