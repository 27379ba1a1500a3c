/*
 * Holds a row's name and caption, and loads its picture on first request.
 */
#include "library/MyData.h"

MyData::MyData(const QString &name, const QString &imagePath, const QString &text)
    : m_strName(name)
    , m_nsStrText(text)
    , m_imagePath(imagePath)
{}

const QImage &MyData::nsImageObj() const
{
    if (!m_imageRead) {
        m_nsImageObj = QImage(m_imagePath);
        // Set after a failed load too, so it isn't retried.
        m_imageRead = true;
    }
    return m_nsImageObj;
}

void MyData::setNsImageObj(const QImage &image)
{
    m_nsImageObj = image;
    m_imageRead = true;
}
