#include "library/TemplateRow.h"

TemplateRow::TemplateRow(const QString &name, const QString &imagePath, const QString &text)
    : m_name(name)
    , m_caption(text)
    , m_imagePath(imagePath)
{}

const QImage &TemplateRow::thumbnail() const
{
    if (!m_imageRead) {
        m_thumbnail = QImage(m_imagePath);
        m_imageRead = true;
    }
    return m_thumbnail;
}

void TemplateRow::setThumbnail(const QImage &image)
{
    m_thumbnail = image;
    m_imageRead = true;
}
