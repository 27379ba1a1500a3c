#include "library/MyData.h"

MyData::MyData(const QString &imagePath, const QString &text)
    : m_nsStrText(text)
    , m_nsImageObj(imagePath)
{}
