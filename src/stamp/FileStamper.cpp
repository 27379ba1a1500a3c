#include "stamp/FileStamper.h"

#include "stamp/PageCompositing.h"

#include <QCoreApplication>

Done stampFile(const QString &source, const QString &output, const DecodedTemplate &stamp, const StampFiles &files,
               Placement::PageRange pageRange)
{
    if (!stamp.hasText() && !stamp.hasPicture())
        return failure(
            Failure::Kind::Invalid,
            QCoreApplication::translate("FileStamper", "The template has neither a text nor a picture to stamp."));

    if (stamp.hasText() && stamp.hasPicture()) {
        // The picture goes over the text: it is stamped onto the text-stamped copy.
        const QString intermediate = files.intermediatePath();
        const Done text = MyCreateStamp(source, intermediate, files.textStampPath(), StampType::Text, stamp, pageRange);
        if (!text)
            return text;
        return MyCreateStamp(intermediate, output, files.imageStampPath(), StampType::Image, stamp, pageRange);
    }
    if (stamp.hasText())
        return MyCreateStamp(source, output, files.textStampPath(), StampType::Text, stamp, pageRange);
    return MyCreateStamp(source, output, files.imageStampPath(), StampType::Image, stamp, pageRange);
}
