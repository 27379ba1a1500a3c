#include "JobStamping.h"
#include "PdfInspection.h"
#include "StampingProcesses.h"
#include "TemplateFixtures.h"
#include "WidgetTestMain.h"
#include "app/window/MainWindow.h"
#include "app/window/TemplatePane.h"
#include "batch/ResultImageView.h"
#include "batch/ResultPreviewWindow.h"
#include "platform/Settings.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "sources/SourceListView.h"
#include "ui/PasswordDialog.h"
#include "util/DataPaths.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

using PdfInspection::PageSpec;

namespace {

// The offscreen platform with two screens: one that holds every window of
// the size rule, and a small one that must cap them.
QByteArray offscreenWithTwoScreens()
{
    // The small screen starts at x 2560, just where the large one ends. They share no pixel, so
    // the position of a window's corner tells which screen it is on.
    const auto screen = [](const char *name, int x, int width, int height) {
        return QJsonObject{{"name", name}, {"x", x}, {"y", 0}, {"width", width}, {"height", height}};
    };
    const QJsonObject configuration{
        {"screens", QJsonArray{screen("large", 0, 2560, 1600), screen("small", 2560, 1024, 600)}}};
    const QString path = qEnvironmentVariable("TMPDIR") + QStringLiteral("/screens.json");
    // Closed, and so written out, when the function returns, before the platform plugin is given
    // the path to read.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(configuration).toJson());
    return "offscreen:configfile=" + QFile::encodeName(path);
}

// Null when no screen has the name, for instance if the configuration was not taken up; the caller
// checks this before using the screen.
QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The page is drawn off the main thread: until it is shown, the view says so.
void waitForPage(const ResultPreviewWindow &preview)
{
    QTRY_VERIFY_WITH_TIMEOUT(!preview.isDrawing(), 60000);
    // The layout follows the texts shown with it.
    QCoreApplication::sendPostedEvents();
}

// Page number of the copy a job writes of source, drawn as the preview draws it.
Result<QImage> writtenPage(const QString &record, const QString &source, const PageSelection &range, int number,
                           const StampOptions &options = {})
{
    const QString output = source + QStringLiteral(".out.pdf");
    if (const Done stamped = JobStamping::stamp(record, source, output, range, false, options); !stamped)
        return stamped.failure();
    Result<QImage> page = PagePicture::page(output, number);
    QFile::remove(output);
    return page;
}

// The one selected row, or -1 both when nothing and when more than one row is selected, so a
// comparison with a row also proves that the old row was deselected.
int selectedSourceRow(MainWindow &controller)
{
    const QList<int> rows = controller.sourceView()->selectedRows();
    return rows.size() == 1 ? rows.first() : -1;
}

} // namespace

class TestResultPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Makes a one-page PDF in the test's folder and returns its path, by default of letter size.
    // QVERIFY cannot be used here, as it returns without a value; a failure is only logged and
    // shows up in the caller's checks.
    QString pdf(const QString &name, QSizeF size = {612, 792})
    {
        const QString file = m_folder.filePath(name);
        if (!PdfInspection::makePdf(file, {PageSpec(size, 0, QStringLiteral("Page"))}))
            qWarning() << "cannot make" << file;
        return file;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for each data row, so a row never
    // sees the templates or alerts of the one before.
    void init()
    {
        // A fresh library with its two demonstration templates.
        QDir(DataPaths::dataFolder()).removeRecursively();
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
        MessageBox::takeShownAlerts();
    }

    // The expected sizes follow from 80 x 150 around the picture. Large pictures are limited to a
    // window of 1360 x 950, small ones are enlarged, the window is at least 560 wide, and the
    // available area overrules all of these.
    void windowSizeRule_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("window");
        const QSize large(2560, 1600);
        QTest::newRow("letter") << QSize(612, 792) << large << QSize(692, 942);
        // Height 950 leaves 800 for the picture, and 842 * 800 / 1191 is 565.6. The fraction is
        // dropped: 565 + 80 is 645.
        QTest::newRow("A3: height capped, aspect kept") << QSize(842, 1191) << large << QSize(645, 950);
        // Width 1360 leaves 1280 for the picture, so its height is 600 * 1280 / 1500 = 512, and
        // 512 + 150 is 662.
        QTest::newRow("wide: width capped, aspect kept") << QSize(1500, 600) << large << QSize(1360, 662);
        QTest::newRow("huge square") << QSize(14400, 14400) << large << QSize(880, 950);
        // A tiny page is enlarged, the window wide enough for the path.
        QTest::newRow("tiny page") << QSize(50, 30) << large << QSize(560, 390);
        // Enlarged twice to 400 x 200, which gives the height 350. The width would be 480 and is
        // raised to 560. The tiny page above is enlarged eight times, to 400 x 240, and ends at
        // the same width.
        QTest::newRow("small page") << QSize(200, 100) << large << QSize(560, 350);
        // The picture shrinks so Previous and Next stay on the screen.
        QTest::newRow("letter at 1366 x 768 with a frame")
            << QSize(612, 792) << QSize(1366, 768 - 32 - 28) << QSize(560, 708);
        // Just 2 short of the 942 a letter page wants: the picture gets 790 in height and 612 *
        // 790 / 792 = 610 in width, so the window is 690 wide.
        QTest::newRow("letter at 1600 x 1000 with a frame")
            << QSize(612, 792) << QSize(1600, 1000 - 32 - 28) << QSize(690, 940);
        // The screen wins over the minimum width of 560; a window kept at the minimum would reach
        // past the screen's edge.
        QTest::newRow("screen narrower than the minimum") << QSize(612, 792) << QSize(400, 500) << QSize(400, 500);
        QTest::newRow("no picture") << QSize() << large << QSize(560, 300);
    }

    // The window is the shown picture plus 80 x 150, within the screen.
    void windowSizeRule()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, available);
        QFETCH(QSize, window);
        QCOMPARE(ResultPreviewWindow::windowSizeFor(picture, available), window);
    }

    // The same rule as in windowSizeRule, but as the opened window applies it, with a real file, a
    // real screen and the window's frame.
    void windowSizes_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("letter") << QSizeF(612, 792) << "large" << QSize(692, 942);
        QTest::newRow("A3: height capped") << QSizeF(842, 1191) << "large" << QSize(645, 950);
        QTest::newRow("tiny page") << QSizeF(50, 30) << "large" << QSize(560, 390);
        QTest::newRow("wide: width capped") << QSizeF(1500, 600) << "large" << QSize(1360, 662);
        QTest::newRow("huge: both capped") << QSizeF(3000, 3000) << "large" << QSize(880, 950);
        // Never larger than the screen: the picture scales down instead.
        QTest::newRow("letter on a small screen") << QSizeF(612, 792) << "small" << QSize(560, 600);
    }

    // Through the window: the size rule on the screen the window is on, the
    // whole window within the screen's free area, the path shown whole.
    void windowSizes()
    {
        QFETCH(QSizeF, page);
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        MainWindow controller;
        controller.openFiles({pdf(QTest::currentDataTag() + QStringLiteral(".pdf"), page)});
        ResultPreviewWindow *preview = controller.resultPreview();
        QScreen *where = screenNamed(screen);
        QVERIFY(where);
        preview->setScreen(where);
        preview->move(where->geometry().topLeft() + QPoint(40, 40));
        controller.action(MainActions::Preview)->trigger();
        QVERIFY(preview->isVisible());
        waitForPage(*preview);

        const QRect area = where->availableGeometry();
        const QSize frame = preview->frameGeometry().size() - preview->size();
        QCOMPARE(preview->size(), window.boundedTo(area.size() - frame));
        QVERIFY(area.contains(preview->frameGeometry()));
        // Beside the page label and the buttons, once the row is laid out
        // with the label's text.
        QVERIFY2(preview->pathField()->width() >= 280, qPrintable(QString::number(preview->pathField()->width())));

        // The picture is the page at one pixel per point, shown whole with
        // its aspect kept.
        const ResultImageView *view = preview->imageView();
        QCOMPARE(view->image().size(), page.toSize());
        const QRect drawn = view->pictureRect();
        QVERIFY(view->rect().contains(drawn));
        QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - page.width() / page.height()) < 0.03,
                 qPrintable(QStringLiteral("%1 x %2").arg(drawn.width()).arg(drawn.height())));
    }

    // Previous and Next by position after every preview, the source list's
    // selection moving along; the keys step, Ctrl+W closes.
    void previousAndNext()
    {
        const QStringList files{pdf("one.pdf"), pdf("two.pdf"), pdf("three.pdf")};
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
        controller.openFiles(files);
        ResultPreviewWindow *preview = controller.resultPreview();

        // Opened by a double click with no row selected: the first row.
        QWidget *viewport = controller.sourceView()->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                           QPoint(viewport->width() / 2, viewport->height() - 5));
        QVERIFY(preview->isVisible());
        // The offscreen platform gives the activation back to the window
        // clicked; the keys go to the preview once the user is in it.
        preview->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), preview);

        struct Step
        {
            std::function<void()> act;
            int row;
        };
        const auto next = [&] {
            preview->nextButton()->click();
        };
        const auto previous = [&] {
            preview->previousButton()->click();
        };
        const auto right = [&] {
            QTest::keyClick(preview, Qt::Key_Right);
        };
        const auto left = [&] {
            QTest::keyClick(preview, Qt::Key_Left);
        };
        QList<Step> steps{{[] {}, 0},
                          {next, 1},
                          {right, 2},
                          // At the ends the end is previewed again.
                          {[&] { preview->showNext(); }, 2},
                          {left, 1},
                          {previous, 0},
                          {[&] { preview->showPrevious(); }, 0},
                          {right, 1}};
        QStringList listed = files;
        for (const Step &step : steps) {
            step.act();
            waitForPage(*preview);
            QCOMPARE(selectedSourceRow(controller), step.row);
            QCOMPARE(preview->pathField()->text(), listed.at(step.row));
            QVERIFY(!preview->imageView()->image().isNull());
            QCOMPARE(preview->previousButton()->isEnabled(), step.row > 0);
            QCOMPARE(preview->nextButton()->isEnabled(), step.row < listed.size() - 1);
        }

        // At the last row, a file added later enables Next.
        right();
        QCOMPARE(selectedSourceRow(controller), 2);
        QVERIFY(!preview->nextButton()->isEnabled());
        const QString added = pdf("four.pdf");
        controller.openFiles({added});
        QVERIFY(preview->nextButton()->isEnabled());
        right();
        QCOMPARE(preview->pathField()->text(), added);
        QVERIFY(!preview->nextButton()->isEnabled());

        waitForPage(*preview);
        QTest::keyClick(preview, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!preview->isVisible());
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // Two ways to fail: a file that is there but holds no PDF, and a path at which no file was
    // ever made.
    void unreadableAfterGood_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        const QString words = m_folder.filePath("words.pdf");
        QFile text(words);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no PDF here\n");
        // Closed here so that the words are on disk before a row opens the file.
        text.close();
        QTest::newRow("not a PDF") << words << "is not a readable PDF file";
        QTest::newRow("gone") << m_folder.filePath("gone.pdf") << "does not exist";
    }

    // A file that cannot be drawn shows its reason under its own path,
    // never the picture of the file before.
    void unreadableAfterGood()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QString good = pdf("good.pdf");
        MainWindow controller;
        controller.openFiles({good, file});
        ResultPreviewWindow *preview = controller.resultPreview();
        controller.action(MainActions::Preview)->trigger();
        waitForPage(*preview);
        QVERIFY(!preview->imageView()->image().isNull());
        const QSize size = preview->size();

        preview->nextButton()->click();
        waitForPage(*preview);
        QCOMPARE(preview->pathField()->text(), file);
        QVERIFY(preview->imageView()->image().isNull());
        QVERIFY2(preview->imageView()->message().contains(reason), qPrintable(preview->imageView()->message()));
        QVERIFY(preview->windowTitle().contains(QFileInfo(file).fileName()));
        QCOMPARE(preview->size(), size);
        QVERIFY(preview->previousButton()->isEnabled());
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        preview->previousButton()->click();
        waitForPage(*preview);
        QCOMPARE(preview->pathField()->text(), good);
        QVERIFY(!preview->imageView()->image().isNull());
        QVERIFY(preview->imageView()->message().isEmpty());
    }

    // A protected file is drawn once its password is given, asked again
    // after a wrong one; cancelled, it says why it is not drawn.
    void protectedFileAsks_data()
    {
        QTest::addColumn<QList<QString>>("answers"); // an empty one: Cancel
        QTest::addColumn<QString>("reason");         // empty: drawn
        QTest::newRow("answered") << QList<QString>{"user"} << QString();
        QTest::newRow("owner's") << QList<QString>{"owner"} << QString();
        QTest::newRow("wrong, then answered") << QList<QString>{"resu", "user"} << QString();
        QTest::newRow("cancelled") << QList<QString>{QString()} << "is protected by a password";
        QTest::newRow("wrong, then cancelled") << QList<QString>{"resu", QString()} << "is wrong";
    }

    void protectedFileAsks()
    {
        QFETCH(QList<QString>, answers);
        QFETCH(QString, reason);
        const QString file = m_folder.filePath("protected.pdf");
        if (!QFile::exists(file))
            QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", pdf("plain.pdf"), file}), 0);
        for (const QString &answer : answers)
            PasswordDialog::queueAnswer(answer.isEmpty() ? std::nullopt : std::optional(answer));
        MainWindow controller;
        controller.openFiles({file});
        ResultPreviewWindow *preview = controller.resultPreview();
        controller.action(MainActions::Preview)->trigger();
        QList<PasswordDialog::Asked> expected;
        for (qsizetype i = 0; i < answers.size(); ++i)
            expected.append({file, i > 0});
        QCOMPARE(PasswordDialog::takeAsked(), expected);
        waitForPage(*preview);
        QCOMPARE(preview->imageView()->image().isNull(), !reason.isEmpty());
        QVERIFY2(preview->imageView()->message().contains(reason), qPrintable(preview->imageView()->message()));
    }

    // Stepping says which file of the list is shown, apart from its page,
    // and keeps the window's size whatever the pages' sizes; the window is
    // sized again by the first page shown once it is opened anew.
    void stepsKeepTheSizeAndSayWhichFile()
    {
        const QStringList files{pdf("letter.pdf"), pdf("wide.pdf", {1500, 600}), pdf("tiny.pdf", {50, 30})};
        MainWindow controller;
        controller.openFiles(files);
        ResultPreviewWindow *preview = controller.resultPreview();
        controller.action(MainActions::Preview)->trigger();
        waitForPage(*preview);
        const QSize size = preview->size();
        for (int row = 0; row < files.size(); ++row) {
            if (row > 0) {
                preview->nextButton()->click();
                waitForPage(*preview);
            }
            QCOMPARE(preview->fileLabel()->text(), QStringLiteral("File %1 of 3").arg(row + 1));
            QCOMPARE(preview->pageLabel()->text(), QStringLiteral("Page 1 of 1"));
            QVERIFY(!preview->imageView()->image().isNull());
            QCOMPARE(preview->size(), size);
        }
        // The list grows: the place follows.
        controller.openFiles({pdf("fourth.pdf")});
        QCOMPARE(preview->fileLabel()->text(), QStringLiteral("File 3 of 4"));

        preview->close();
        controller.action(MainActions::Preview)->trigger();
        waitForPage(*preview);
        QCOMPARE(preview->fileLabel()->text(), QStringLiteral("File 3 of 4"));
        QVERIFY(preview->size() != size);
    }

    // A protected file's password is asked once while the window stays
    // open: stepping back to the file draws it with the password given;
    // the password is written nowhere and is asked again after a close.
    void passwordIsAskedOncePerWindow()
    {
        const QString secret = QStringLiteral("Kept-In-Memory-Only");
        const QString file = m_folder.filePath("asked-once.pdf");
        if (!QFile::exists(file))
            QCOMPARE(QProcess::execute(
                         "qpdf", {"--encrypt", secret, secret + "-owner", "256", "--", pdf("plain-once.pdf"), file}),
                     0);
        MainWindow controller;
        controller.openFiles({file, pdf("other.pdf")});
        ResultPreviewWindow *preview = controller.resultPreview();
        PasswordDialog::queueAnswer(secret);
        controller.action(MainActions::Preview)->trigger();
        waitForPage(*preview);
        QCOMPARE(PasswordDialog::takeAsked(), (QList<PasswordDialog::Asked>{{file, false}}));
        QVERIFY(!preview->imageView()->image().isNull());

        preview->nextButton()->click();
        waitForPage(*preview);
        preview->previousButton()->click();
        waitForPage(*preview);
        QCOMPARE(preview->pathField()->text(), file);
        QVERIFY2(!preview->imageView()->image().isNull(), qPrintable(preview->imageView()->message()));
        QVERIFY(PasswordDialog::takeAsked().isEmpty());

        // The settings reach their file at the next turn of the event loop.
        controller.saveState();
        QCoreApplication::processEvents();
        QDirIterator written(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (written.hasNext()) {
            QFile candidate(written.next());
            if (candidate.size() < 1 << 20 && candidate.open(QIODevice::ReadOnly))
                QVERIFY2(!candidate.readAll().contains(secret.toUtf8()), qPrintable(candidate.fileName()));
        }

        preview->close();
        PasswordDialog::queueAnswer(std::nullopt);
        controller.action(MainActions::Preview)->trigger();
        QCOMPARE(PasswordDialog::takeAsked(), (QList<PasswordDialog::Asked>{{file, false}}));
        waitForPage(*preview);
        QVERIFY(preview->imageView()->image().isNull());
    }

    // A page of 200 inches square is shown, drawn smaller, not refused.
    void hugePageIsShown()
    {
        const QString file = pdf("huge.pdf", {14400, 14400});
        MainWindow controller;
        controller.openFiles({file});
        ResultPreviewWindow *preview = controller.resultPreview();
        controller.action(MainActions::Preview)->trigger();
        waitForPage(*preview);
        const QImage shown = preview->imageView()->image();
        QVERIFY2(!shown.isNull(), qPrintable(preview->imageView()->message()));
        QVERIFY(qint64(shown.width()) * shown.height() <= PagePicture::maxPixels);
        QCOMPARE(shown.width(), shown.height());
        QCOMPARE(shown.devicePixelRatio(), 1.0);
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // The picture is drawn with the template selected at the time.
    void drawsTheSelectedTemplate()
    {
        const QString file = pdf("letter.pdf");
        MainWindow controller;
        controller.openFiles({file});
        ResultPreviewWindow *preview = controller.resultPreview();
        const Result<QImage> bare = PagePicture::firstPage(file);
        QVERIFY(bare);

        QList<QImage> drawn;
        for (const int row : {0, 1, 0}) {
            controller.templatePane()->selectRow(row);
            controller.action(MainActions::Preview)->trigger();
            waitForPage(*preview);
            drawn.append(preview->imageView()->image());
        }
        // Both demos draw red text; only Demo 2 a blue picture, in the middle.
        const auto blue = [](QRgb pixel) {
            return qBlue(pixel) > qRed(pixel) + 80;
        };
        const QList<bool> withPicture{false, true, false};
        for (int i = 0; i < drawn.size(); ++i) {
            QCOMPARE(drawn.at(i).size(), bare->size());
            QVERIFY(!PdfInspection::pageImageBounds(drawn.at(i), PdfInspection::isReddish).isNull());
            const QRect picture = PdfInspection::pageImageBounds(drawn.at(i), blue);
            QCOMPARE(!picture.isNull(), withPicture.at(i));
            if (!picture.isNull())
                QVERIFY(picture.contains(QRect(QPoint(), bare->size()).center()));
        }
        QVERIFY(PdfInspection::pageImageBounds(*bare, PdfInspection::isReddish).isNull());
    }

    // The note of a watermark printed only or shown on screen only goes
    // under the picture it was drawn for.
    void notesTheLayerUsage_data() { TemplateFixtures::addLayerNoteRows(); }

    void notesTheLayerUsage()
    {
        QFETCH(TemplateValues, values);
        QFETCH(QString, note);
        const QString noted = TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("noted"), values);
        const QString plain =
            TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("plain"), TemplateFixtures::redText());
        SourceList sources;
        sources.addFile(pdf("noted.pdf"));
        QString record = noted;
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        preview.showSelected();
        waitForPage(preview);
        QVERIFY(!preview.imageView()->image().isNull());
        QCOMPARE(preview.layerNoteLabel()->isVisible(), !note.isEmpty());
        QCOMPARE(preview.layerNoteLabel()->text(), note);

        record = plain;
        preview.showRow(0);
        waitForPage(preview);
        QVERIFY(!preview.layerNoteLabel()->isVisible());
    }

    // A file the job would fail shows the job's reason in place of its
    // picture, not a page that silently lacks the watermark.
    void saysWhyTheCopyCannotBeMade_data()
    {
        QTest::addColumn<TemplateValues>("values");
        const QString cut =
            TemplateFixtures::writeTruncatedPicture(m_folder.filePath(QStringLiteral("cut.png")), "PNG");
        QTest::newRow("picture unreadable") << TemplateFixtures::pictureOnly(cut, 12, 200, 100);
        QTest::newRow("nothing to stamp") << TemplateFixtures::redText(QString());
    }

    void saysWhyTheCopyCannotBeMade()
    {
        QFETCH(TemplateValues, values);
        const QString record = TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("failing"), values);
        const QString file = pdf("failing.pdf");
        const Result<QImage> written = writtenPage(record, file, Placement::PageRange::All, 1);
        QVERIFY(!written);
        SourceList sources;
        sources.addFile(file);
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        preview.showSelected();
        waitForPage(preview);
        QVERIFY(preview.imageView()->image().isNull());
        QCOMPARE(preview.imageView()->message(),
                 QStringLiteral("The watermarked copy cannot be made: ") + written.reason());
        QVERIFY(!preview.layerNoteLabel()->isVisible());
        QCOMPARE(preview.pageLabel()->text(), QString());
    }

    // A file whose stamping ends the stamping process (killed here, as the
    // system kills a process that takes too much) fails its preview alone:
    // the window says why in place of the page, and draws the next file.
    void aFileThatEndsItsStampingProcessShowsWhy()
    {
        const QString hungry = m_folder.filePath(QStringLiteral("hungry.pdf"));
        QVERIFY(makeMemoryHungryPdf(hungry, 1536));
        SourceList sources;
        sources.addFile(hungry);
        sources.addFile(pdf("after.pdf"));
        const QString record =
            TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("ended"), TemplateFixtures::redText());
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        preview.showRow(0);
        QVERIFY(killTheBusyStampingProcess());
        waitForPage(preview);
        QVERIFY(preview.imageView()->image().isNull());
        QCOMPARE(preview.imageView()->message(),
                 QStringLiteral("The watermarked copy cannot be made: stamping this file stopped the stamping process "
                                "(signal %1)")
                     .arg(SIGKILL));
        QCOMPARE(preview.pageLabel()->text(), QString());

        preview.showRow(1);
        waitForPage(preview);
        QCOMPARE(preview.pathField()->text(), sources.paths().at(1));
        QVERIFY(!preview.imageView()->image().isNull());
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("Page 1 of 1"));
        // A preview's process ends with its stamping.
        QVERIFY(stampingProcesses().isEmpty());
    }

    // The page shown is the first the page range stamps, named under it,
    // with its number in a text that names the page. Page k of the file is
    // 300 + 20 k points wide, so the picture's width tells the page.
    void showsTheFirstStampedPage_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("reason");
        // Stored in place of a PageRange value, it says that the pages come from the typed list.
        const int list = Placement::pageListTag;
        QTest::newRow("all") << int(Placement::PageRange::All) << QString() << 5 << 1 << QString();
        QTest::newRow("even") << int(Placement::PageRange::Even) << QString() << 5 << 2 << QString();
        QTest::newRow("from page 3") << list << "3-" << 5 << 3 << QString();
        // "z" is the last page, so the list names pages 5 and 2. The preview goes by the order in
        // the file, not in the list, and shows page 2.
        QTest::newRow("the last and the second") << list << "z,2" << 5 << 2 << QString();
        QTest::newRow("even of one page") << int(Placement::PageRange::Even) << QString() << 1 << 0
                                          << "The page range stamps no page of this file (pages 1 to 1).";
        QTest::newRow("beyond the end") << list << "9" << 5 << 0
                                        << "The page range \"9\" names no page of this file (pages 1 to 5).";
    }

    void showsTheFirstStampedPage()
    {
        QFETCH(int, range);
        QFETCH(QString, list);
        QFETCH(int, pages);
        QFETCH(int, shown);
        QFETCH(QString, reason);
        Settings::shared().setValue(Preference::pageRange, range);
        Settings::shared().setValue(Preference::pageRangePages, list);
        const auto restore = qScopeGuard([] {
            Settings::shared().remove(Preference::pageRange);
            Settings::shared().remove(Preference::pageRangePages);
        });
        QList<PageSpec> specs;
        for (int k = 1; k <= pages; ++k)
            specs.append(PageSpec(QSizeF(300 + 20 * k, 400), 0, QStringLiteral("Page %1").arg(k)));
        const QString file = m_folder.filePath(QStringLiteral("pages.pdf"));
        QVERIFY(PdfInspection::makePdf(file, specs));
        const QString record = TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("numbered"),
                                                             TemplateFixtures::redText(QStringLiteral("{PAGE}")));
        SourceList sources;
        sources.addFile(file);
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        preview.showSelected();
        waitForPage(preview);

        if (shown == 0) {
            QVERIFY(preview.imageView()->image().isNull());
            QCOMPARE(preview.imageView()->message(), reason);
            QCOMPARE(preview.pageLabel()->text(), QString());
            return;
        }
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("Page %1 of %2").arg(shown).arg(pages));
        QVERIFY(preview.pageLabel()->isVisible());
        const QImage drawn = preview.imageView()->image();
        QCOMPARE(drawn.width(), 300 + 20 * shown);
        // The page as the job's copy has it, its number in the text.
        const Result<PageSelection> pageRange = PageSelection::fromSettings();
        QVERIFY(pageRange);
        const Result<QImage> written = writtenPage(record, file, *pageRange, shown);
        QVERIFY2(written, qPrintable(written.reason()));
        QCOMPARE(drawn, *written);
        QVERIFY(!PdfInspection::pageImageBounds(drawn, PdfInspection::isReddish).isNull());
    }

    // A file's preview shows the Bates number its first stamped page gets:
    // the stamped pages of the files before it counted, but for a file the
    // job would not write, its output being an earlier file's.
    void showsTheFilesFirstBatesNumber_data()
    {
        QTest::addColumn<bool>("twin");
        QTest::newRow("files before") << false;
        QTest::newRow("a file whose output is another's") << true;
    }

    void showsTheFilesFirstBatesNumber()
    {
        QFETCH(bool, twin);
        Settings::shared().setValue(Preference::batesStart, 1000);
        Settings::shared().setValue(Preference::pageRange, int(Placement::PageRange::Odd));
        Settings::shared().setValue(Preference::radioOutputFolder, 0);
        Settings::shared().setValue(Preference::outputFolderPath, m_folder.filePath(QStringLiteral("out")));
        const auto restore = qScopeGuard([] {
            for (const QString &key : {Preference::batesStart, Preference::pageRange, Preference::radioOutputFolder,
                                       Preference::outputFolderPath})
                Settings::shared().remove(key);
        });
        SourceList sources;
        QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("twin"))));
        QStringList names{QStringLiteral("bates3.pdf"), QStringLiteral("bates2.pdf")};
        if (twin)
            names.insert(1, QStringLiteral("twin/bates3.pdf"));
        for (const QString &name : names) {
            const QString file = m_folder.filePath(name);
            QVERIFY(PdfInspection::makePdf(
                file, QList<PageSpec>(name.startsWith("twin") ? 4 : name.at(5).digitValue(), PageSpec{})));
            sources.addFile(file);
        }
        const QString record = TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("bates"),
                                                             TemplateFixtures::redText(QStringLiteral("ACME-{BATES}")));
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        preview.showRow(int(names.size()) - 1);
        waitForPage(preview);
        const QString file = sources.paths().last();
        const auto writtenWith = [&](qint64 first) {
            StampOptions options;
            options.batesNumbers = BatesNumbering{first, BatesNumbering::defaultDigits};
            const Result<QImage> written = writtenPage(record, file, Placement::PageRange::Odd, 1, options);
            return written ? *written : QImage();
        };
        // Pages 1 and 3 of the first file take 001000 and 001001.
        QCOMPARE(preview.imageView()->image(), writtenWith(1002));
        QVERIFY(preview.imageView()->image() != writtenWith(1000));
    }

    // Pages are drawn off the main thread: a row asked for while another is
    // drawn is the one shown, under its own path, and the one asked for
    // before it never shows. Page k of the files is 300 + 20 k wide.
    void theLastRowAskedForIsShown()
    {
        SourceList sources;
        for (int k = 1; k <= 3; ++k) {
            const QString file = m_folder.filePath(QStringLiteral("asked%1.pdf").arg(k));
            QVERIFY(PdfInspection::makePdf(file, {PageSpec(QSizeF(300 + 20 * k, 400), 0, QStringLiteral("Asked"))}));
            sources.addFile(file);
        }
        const QString record =
            TemplateFixtures::writeRecord(m_folder.path(), QStringLiteral("asked"), TemplateFixtures::redText());
        ResultPreviewWindow preview(sources, nullptr, [&record] { return Result<QString>(record); });
        QSignalSpy shown(&preview, &ResultPreviewWindow::pageShown);
        preview.showRow(0);
        QVERIFY(preview.isDrawing());
        QCOMPARE(preview.imageView()->message(), QStringLiteral("Drawing the watermarked page..."));
        preview.showRow(1);
        preview.showRow(2);
        QCOMPARE(preview.pathField()->text(), sources.paths().at(2));
        waitForPage(preview);
        QCOMPARE(preview.imageView()->image().width(), 360);
        // Pages are drawn one after the other: one drawn before the last
        // arrived before it, and was dropped.
        QCOMPARE(shown.count(), 1);
    }

    // The Preview command and the double click both need a template.
    void noTemplateSelected()
    {
        {
            MainWindow controller; // creates the library
        }
        QVERIFY(QFile::remove(DataPaths::dataFolder() + QStringLiteral("/templates/qthumb.plist")));
        MainWindow controller;
        controller.window()->show();
        controller.openFiles({pdf("letter.pdf")});
        QCOMPARE(controller.templatePane()->selectedRow(), -1);
        controller.action(MainActions::Preview)->trigger();
        QWidget *viewport = controller.sourceView()->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(shown.size(), 2);
        for (const Alert &alert : shown) {
            QCOMPARE(alert.text, QStringLiteral("Please select a watermark template to preview!"));
            QCOMPARE(alert.title, QStringLiteral("Output Preview"));
        }
        QVERIFY(!controller.resultPreview()->isVisible());
    }
};

// Qt chooses its platform when the application object is created, so the function that writes the
// screen configuration is handed over here instead of being called from a test.
BRINDLE_WIDGET_TEST_MAIN_ON(TestResultPreview, offscreenWithTwoScreens)
#include "tst_resultpreview.moc"
