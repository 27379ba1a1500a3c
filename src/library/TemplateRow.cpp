/*
 * Holds one row's strings and puts off loading its picture until thumbnail() is called.
 */
#include "library/TemplateRow.h"

#include "platform/ImageLoader.h"

TemplateRow::TemplateRow(const QString &name, const QString &imagePath, const QString &text)
    : m_name(name)
    , m_caption(text)
    , m_imagePath(imagePath)
{}

const QImage &TemplateRow::thumbnail() const
{
    if (!m_imageRead) {
        const Result<QImage> picture = ImageLoader::load(m_imagePath);
        m_thumbnail = picture ? *picture : QImage();
        // Set after a failed load too, so the file is not tried again.
        m_imageRead = true;
    }
    return m_thumbnail;
}
