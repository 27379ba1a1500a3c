#include "render/WatermarkView.h"

#include "platform/ResourcePaths.h"
#include "render/WatermarkRenderer.h"

#include <QPainter>

WatermarkView::WatermarkView(QWidget *parent)
    : QWidget(parent)
    , m_samplePage(ResourcePaths::resource(QStringLiteral("template.tiff")))
{
    setMinimumSize(200, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WatermarkView::setRecord(const QString &recordPath)
{
    m_recordPath = recordPath;
    update();
}

QSize WatermarkView::sizeHint() const
{
    return QSize(420, 544);
}

QRect WatermarkView::pageRect() const
{
    const QSize page = m_samplePage.isNull() ? QSize(612, 792) : m_samplePage.size();
    const QRect area = rect().adjusted(8, 8, -8, -8);
    const QSize fitted = page.scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(area.center());
    return target;
}

// The whole page into its whole rectangle at every paint, whatever part was
// damaged: the painter's clip keeps the rest.
void WatermarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRect target = pageRect();
    painter.fillRect(target.translated(2, 2), palette().color(QPalette::Shadow));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_samplePage.isNull()) {
        painter.fillRect(target, Qt::white);
        return;
    }
    drawWatermark(m_samplePage, true, target, false, QString(), m_recordPath, &painter);
}
