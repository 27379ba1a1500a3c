#include "library/MyData.h"

MyData::MyData(const QString &name, const QString &imagePath, const QString &text)
    : m_strName(name)
    , m_nsStrText(text)
    , m_nsImageObj(imagePath)
{}
