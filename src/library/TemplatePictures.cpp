#include "library/TemplatePictures.h"

#include "library/TemplateStore.h"
#include "model/DecodedTemplate.h"
#include "render/SamplePage.h"
#include "render/WatermarkRenderer.h"

#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// The page in device pixels at ratio, Letter or A4 as the editor's sample.
QSize pagePixels(qreal ratio)
{
    // Whole device-independent pixels, so that the page sits on whole
    // pixels of the list at any ratio.
    const QSize paper = SamplePage::localePaper();
    const int width = int(std::lround(double(TemplatePictures::pageHeight) * paper.width() / paper.height()));
    return {int(std::lround(width * ratio)), int(std::lround(TemplatePictures::pageHeight * ratio))};
}

// A thin grey edge, so that a white page shows on a white list.
void drawBorder(QImage &page)
{
    QPainter painter(&page);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 0));
    painter.drawRect(QRectF(QPointF(0.5, 0.5), QSizeF(page.size()) - QSizeF(1, 1)));
}

} // namespace

TemplatePictures::TemplatePictures(TemplateStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // One at a time (m_drawing): the list asks for its visible rows, and
    // the main thread's own drawing comes first.
    connect(&m_store, &TemplateStore::recordsChanged, this, &TemplatePictures::recordsChanged);
    connect(&m_store, &TemplateStore::rowsChanged, this, &TemplatePictures::forgetUnlisted);
}

TemplatePictures::~TemplatePictures() = default;

QImage TemplatePictures::blankPage(qreal ratio)
{
    QImage page(pagePixels(ratio), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    drawBorder(page);
    page.setDevicePixelRatio(ratio);
    return page;
}

QImage TemplatePictures::draw(const QString &recordPath, qreal ratio)
{
    const QSize pixels = pagePixels(ratio);
    QImage page(pixels, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // Drawn at the page's pixels per point, so the stamp is placed in points
    // as on a page of the locale's paper.
    page.setDevicePixelRatio(qreal(pixels.height()) / SamplePage::localePaper().height());
    QImage drawn = WatermarkRenderer::compose(page, DecodedTemplate(TemplateValues::loadRecord(recordPath)));
    drawBorder(drawn);
    drawn.setDevicePixelRatio(ratio);
    return drawn;
}

QImage TemplatePictures::picture(const QString &name, qreal ratio)
{
    Entry &entry = m_entries[name];
    const bool sameRatio = qFuzzyCompare(entry.ratio, ratio);
    if (!entry.isDrawing && (!entry.current || !sameRatio))
        startDrawing(name, entry, ratio);
    // A page of another ratio is shown drawn as it is until its new one is there.
    return entry.picture.isNull() ? blankPage(ratio) : entry.picture;
}

bool TemplatePictures::isDrawing() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) { return entry.isDrawing; });
}

void TemplatePictures::startDrawing(const QString &name, Entry &entry, qreal ratio)
{
    entry.isDrawing = true;
    entry.current = true;
    const quint64 drawing = ++m_drawings;
    entry.drawing = drawing;
    m_drawing.start([this, name, drawing, ratio, record = m_store.recordPath(name)] {
        const QImage picture = draw(record, ratio);
        // Delivered before this object goes: its destructor waits for this.
        QMetaObject::invokeMethod(
            this, [this, name, drawing, ratio, picture] { takeDrawn(name, drawing, ratio, picture); },
            Qt::QueuedConnection);
    });
}

void TemplatePictures::takeDrawn(const QString &name, quint64 drawing, qreal ratio, const QImage &picture)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end() || found->drawing != drawing)
        return;
    found->isDrawing = false;
    found->picture = picture;
    found->ratio = ratio;
    // Shown in any case: a record changed meanwhile is drawn again when the
    // list paints this picture.
    Q_EMIT pictureChanged(name);
}

void TemplatePictures::recordsChanged(const QStringList &names)
{
    for (const QString &name : names) {
        const auto found = m_entries.find(name);
        if (found == m_entries.end())
            continue;
        found->current = false;
        Q_EMIT pictureChanged(name);
    }
}

void TemplatePictures::forgetUnlisted()
{
    QSet<QString> listed;
    for (const TemplateRow &row : m_store.rows())
        listed.insert(row.name());
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
        entry = listed.contains(entry.key()) ? std::next(entry) : m_entries.erase(entry);
}

#include "moc_TemplatePictures.cpp"
