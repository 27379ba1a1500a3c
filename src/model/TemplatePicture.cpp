/*
 * Asks ImageLoader for a picture's checked size and, on failure, hands its detailed reason to
 * cause while returning a general, translated message naming the path.
 */
#include "model/TemplatePicture.h"

#include "platform/ImageLoader.h"

#include <QCoreApplication>

namespace TemplatePicture {

Result<QSize> naturalSize(const QString &path, QString *cause)
{
    const Result<QSize> size = ImageLoader::checkedSize(path);
    if (size)
        return size;
    if (cause)
        *cause = size.reason();
    return Failure{Failure::Kind::Unreadable,
                   QCoreApplication::translate("TemplatePicture", "the picture %1 cannot be read").arg(path)};
}

} // namespace TemplatePicture
