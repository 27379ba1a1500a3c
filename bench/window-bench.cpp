// Times what a user of the window feels: from launch to a shown main window
// with a library of 200 templates, the template list scrolled by a page (its
// repaint, and until the pictures of the rows shown are drawn), listing
// 1,000 files dropped at once,
// repainting the list after one file is marked, and the result preview of a
// letter page. Runs on the offscreen platform unless another is set; prints
// the median of several runs.
#include "app/window/MainWindow.h"
#include "app/window/SourceCommands.h"
#include "app/window/TemplatePane.h"
#include "batch/ResultPreviewWindow.h"
#include "library/TemplateListModel.h"
#include "library/TemplateStore.h"
#include "platform/Settings.h"
#include "sources/SourceListView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void drop(MainWindow &controller, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QWidget *viewport = controller.sourceView()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

} // namespace

int main(int argc, char *argv[])
{
    // A library of its own: the user's is never touched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindle"));
    QApplication::setQuitOnLastWindowClosed(false);
    QTextStream out(stdout);
    // Nothing of the network is timed.
    Settings::shared().setValue(Preference::checkUpdateOnStartup, 0);

    // A letter page of text for the result preview.
    const QString letter = home.filePath(QStringLiteral("letter.pdf"));
    {
        QPdfWriter writer(letter);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int line = 0; line < 60; ++line)
            painter.drawText(QPointF(54, 40 + line * 12),
                             QStringLiteral("Line %1 of a letter that fills its page with words.").arg(line));
    }

    {
        TemplateStore store;
        store.prepare();
        for (int i = static_cast<int>(store.templateNames().size()); i < 200; ++i)
            store.addTemplate(QStringLiteral("Template %1").arg(i, 3, 10, QLatin1Char('0')));
    }

    constexpr int runs = 7;
    std::vector<double> launches;
    std::vector<double> scrolls;
    std::vector<double> pictures;
    std::vector<double> drops;
    std::vector<double> marks;
    std::vector<double> previews;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        MainWindow controller;
        controller.window()->show();
        QCoreApplication::processEvents();
        launches.push_back(double(timer.nsecsElapsed()) / 1e6);

        // The rows scrolled into view show blank pages at once; their
        // pictures are drawn off the main thread.
        QListView *templates = controller.templatePane()->view();
        TemplatePictures &drawn = controller.templateList().pictures();
        (void)QTest::qWaitFor([&] { return !drawn.isDrawing(); }, 60000);
        timer.restart();
        templates->verticalScrollBar()->setValue(templates->verticalScrollBar()->value()
                                                 + templates->viewport()->height() * (run + 1));
        templates->viewport()->repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        (void)QTest::qWaitFor([&] { return !drawn.isDrawing(); }, 60000);
        pictures.push_back(double(timer.nsecsElapsed()) / 1e6);

        QList<QUrl> urls;
        for (int i = 0; i < 1000; ++i)
            urls.append(QUrl::fromLocalFile(home.filePath(QStringLiteral("files/source %1.pdf").arg(i))));
        timer.restart();
        drop(controller, urls);
        QCoreApplication::processEvents();
        drops.push_back(double(timer.nsecsElapsed()) / 1e6);

        // A mark makes the view repaint its row only: the mark and that
        // paint, done at once, are what is timed.
        SourceListView *view = controller.sourceView();
        for (int row = 0; row < 10; ++row) {
            const quint64 id = controller.sources().itemAt(row)->id;
            const QRect rowRect(0, view->rowViewportPosition(row), view->viewport()->width(), view->rowHeight(row));
            timer.restart();
            controller.sources().mark(id, SourceItem::Processed);
            view->viewport()->repaint(rowRect);
            marks.push_back(double(timer.nsecsElapsed()) / 1e6);
        }

        // From the command to the shown picture.
        controller.sources().addFile(letter);
        view->selectRow(controller.sources().fileCount() - 1);
        timer.restart();
        controller.sourceCommands().previewResult();
        QCoreApplication::processEvents();
        previews.push_back(double(timer.nsecsElapsed()) / 1e6);
        controller.resultPreview()->close();
    }
    out << "launch with 200 templates to a shown window: " << median(launches) << " ms (at most 500)\n";
    out << "template list scrolled by a page, repainted: " << median(scrolls) << " ms (under 16)\n";
    out << "  until its pictures are drawn: " << median(pictures) << " ms\n";
    out << "1,000 dropped files listed: " << median(drops) << " ms (at most 100)\n";
    out << "one mark repainted: " << median(marks) << " ms (under 1)\n";
    out << "result preview of a letter page: " << median(previews) << " ms (at most 300)\n";
    return 0;
}
