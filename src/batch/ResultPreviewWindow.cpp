#include "batch/ResultPreviewWindow.h"

#include "batch/BatesCounter.h"
#include "batch/ResultImageView.h"
#include "model/PageSelection.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "sources/SourceList.h"
#include "ui/PasswordDialog.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

struct ShownPage
{
    int number = 1;
    int count = 0; // 0: the file cannot be read, and its picture says why
};

// The first page the job would stamp: the page range as Preferences holds it now.
Result<ShownPage> firstStampedPage(const QString &path, const QByteArray &password)
{
    const int count = PagePicture::pageCount(path, password).value_or(0);
    if (count < 1)
        return ShownPage{};
    const Result<PageSelection> selection = PageSelection::fromSettings();
    if (!selection)
        return selection.failure();
    const Result<int> first = selection->firstPageOf(count);
    if (!first)
        return first.failure();
    return ShownPage{*first, count};
}

} // namespace

ResultPreviewWindow::ResultPreviewWindow(SourceList &sources, QAbstractItemView *sourceView,
                                         TemplateRecordPath recordPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_sources(sources)
    , m_sourceView(sourceView)
    , m_recordPath(std::move(recordPath))
{
    setWindowTitle(tr("Output Preview"));
    auto *layout = new QVBoxLayout(this);
    m_imageView = new ResultImageView(this);
    layout->addWidget(m_imageView, 1);
    m_layerNoteLabel = new QLabel(this);
    m_layerNoteLabel->setObjectName(QStringLiteral("layerNoteLabel"));
    m_layerNoteLabel->setAlignment(Qt::AlignCenter);
    m_layerNoteLabel->setWordWrap(true);
    m_layerNoteLabel->setTextFormat(Qt::PlainText);
    m_layerNoteLabel->hide();
    layout->addWidget(m_layerNoteLabel);

    auto *row = new QHBoxLayout;
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setTextFormat(Qt::PlainText);
    row->addWidget(m_pageLabel);
    m_pathField = new QLineEdit(this);
    m_pathField->setReadOnly(true);
    m_pathField->setAccessibleName(tr("Previewed file"));
    // Selectable with the mouse; the arrow keys stay with Previous and Next.
    m_pathField->setFocusPolicy(Qt::ClickFocus);
    m_pathField->setMinimumWidth(60);
    // A path reads left to right in a right-to-left layout too.
    m_pathField->setLayoutDirection(Qt::LeftToRight);
    m_pathField->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_previousButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), tr("&Previous"), this);
    m_nextButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), tr("&Next"), this);
    m_previousButton->setToolTip(tr("The file before (Left)"));
    m_nextButton->setToolTip(tr("The file after (Right)"));
    row->addWidget(m_pathField, 1);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    layout->addLayout(row);

    connect(m_previousButton, &QPushButton::clicked, this, &ResultPreviewWindow::showPrevious);
    connect(m_nextButton, &QPushButton::clicked, this, &ResultPreviewWindow::showNext);
    const auto shortcut = [this](const QKeySequence &keys, QPushButton *button) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    shortcut(QKeySequence(Qt::Key_Left), m_previousButton);
    shortcut(QKeySequence(Qt::Key_Right), m_nextButton);
    // Ctrl+W wherever the desktop binds closing elsewhere.
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)})
        if (!closing.contains(keys))
            closing.append(keys);
    auto *closer = new QShortcut(this);
    closer->setKeys(closing);
    connect(closer, &QShortcut::activated, this, &QWidget::close);

    // Files added or removed meanwhile move the ends of the list.
    connect(&m_sources, &QAbstractItemModel::rowsInserted, this, &ResultPreviewWindow::updateButtons);
    connect(&m_sources, &QAbstractItemModel::rowsRemoved, this, &ResultPreviewWindow::updateButtons);
    connect(&m_sources, &QAbstractItemModel::modelReset, this, &ResultPreviewWindow::updateButtons);
    // So does a row the user selects in the list.
    if (m_sourceView && m_sourceView->selectionModel())
        connect(m_sourceView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ResultPreviewWindow::updateButtons);
    resize(560, 510);
    updateButtons();
}

QSize ResultPreviewWindow::windowSizeFor(QSize picture, QSize available)
{
    if (picture.isEmpty())
        return minimumWindowSize.boundedTo(available);
    // The picture as the view shows it: whole, its aspect kept, no larger
    // than the cap and the screen allow, and a tiny page enlarged.
    const QSize room = maxPictureSize.boundedTo(available - framing).expandedTo(QSize(1, 1));
    QSize shown = picture;
    if (std::max(shown.width(), shown.height()) < minPictureSide)
        shown.scale(QSize(minPictureSide, minPictureSide), Qt::KeepAspectRatio);
    if (shown.width() > room.width() || shown.height() > room.height())
        shown.scale(room, Qt::KeepAspectRatio);
    return (shown + framing).expandedTo(minimumWindowSize).boundedTo(available);
}

int ResultPreviewWindow::selectedSourceRow() const
{
    if (!m_sourceView || !m_sourceView->selectionModel())
        return -1;
    const QItemSelectionModel *selection = m_sourceView->selectionModel();
    // The row last clicked among several selected.
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    int first = rows.first().row();
    for (const QModelIndex &index : rows)
        first = std::min(first, index.row());
    return first;
}

void ResultPreviewWindow::selectRow(int row)
{
    if (!m_sourceView || !m_sourceView->selectionModel())
        return;
    const QModelIndex index = m_sources.index(row, SourceList::PathColumn);
    m_sourceView->selectionModel()->setCurrentIndex(index,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_sourceView->scrollTo(index);
}

void ResultPreviewWindow::showSelected()
{
    show();
    raise();
    activateWindow();
    int row = selectedSourceRow();
    if (row < 0) {
        row = 0;
        if (m_sources.fileCount() > 0)
            selectRow(0);
    }
    showRow(row);
}

void ResultPreviewWindow::showRow(int i)
{
    const int count = m_sources.fileCount();
    if (count == 0)
        return;
    i = std::clamp(i, 0, count - 1);
    const QString path = m_sources.itemAt(i).value_or(SourceItem()).path;

    // A protected file is drawn once its password is given, asked again
    // while it is wrong; Cancel shows why it is not drawn.
    QByteArray password;
    for (bool wrongBefore = false; PagePicture::isLocked(path, password); wrongBefore = true) {
        const std::optional<QByteArray> given = PasswordDialog::ask(this, path, wrongBefore);
        if (!given)
            break;
        password = *given;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<ShownPage> shown = firstStampedPage(path, password);
    const Result<QImage> page =
        shown ? PagePicture::page(path, shown->number, pageTimeLimit, password) : Result<QImage>(shown.failure());
    const Result<QString> record = page ? m_recordPath() : Result<QString>(page.failure());
    QString note;
    QString pageText;
    if (page && record) {
        // The number the job would give the page shown, the one its first stamped page gets.
        const auto batesNumber = [this, i] {
            const Result<PageSelection> range = PageSelection::fromSettings();
            return BatesCounter::firstNumberOf(m_sources.paths(), i, BatesNumbering::fromSettings(),
                                               range ? *range : PageSelection(), OutputSettings::fromSettings());
        };
        const DrawnWatermark drawn =
            drawWatermark(*page, false, QRectF(), true, path, *record, nullptr, shown->number, password, batesNumber);
        pageText = tr("Page %1 of %2").arg(shown->number).arg(shown->count);
        m_imageView->setImage(drawn.picture);
        note = drawn.note();
        fitToPicture(page->size());
    } else {
        m_imageView->showMessage(record.reason());
    }
    m_layerNoteLabel->setText(note);
    m_layerNoteLabel->setHidden(note.isEmpty());
    m_pageLabel->setText(pageText);
    QGuiApplication::restoreOverrideCursor();

    selectRow(i);
    m_pathField->setText(path);
    m_pathField->setCursorPosition(0);
    m_pathField->setToolTip(path);
    setWindowTitle(tr("%1 - Output Preview").arg(QFileInfo(path).fileName()));
    updateButtons();
}

void ResultPreviewWindow::showPrevious()
{
    showRow(std::max(selectedSourceRow() - 1, 0));
}

void ResultPreviewWindow::showNext()
{
    const int last = m_sources.fileCount() - 1;
    showRow(std::min(selectedSourceRow() + 1, last));
}

void ResultPreviewWindow::updateButtons()
{
    // By the previewed row's place in the list as it is now.
    const int count = m_sources.fileCount();
    const int row = selectedSourceRow();
    m_previousButton->setEnabled(count > 0 && row > 0);
    m_nextButton->setEnabled(count > 0 && row < count - 1);
}

void ResultPreviewWindow::fitToPicture(QSize picture)
{
    const QScreen *where = screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    // The window manager's frame, known once the window is shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize available = area.size() - frame;
    // Wide enough for the path and the buttons, unless the screen is not.
    setMinimumSize(minimumWindowSize.boundedTo(available));
    resize(windowSizeFor(picture, available));
    // Kept where it is unless it would reach past the free area.
    const QRect placed(frameGeometry().topLeft(), size() + frame);
    QPoint corner = placed.topLeft();
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - placed.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - placed.height())));
    if (corner != placed.topLeft())
        move(corner);
}
