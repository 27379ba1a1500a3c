#include "stamp/FileStamper.h"

#include "stamp/PageCompositing.h"
#include "stamp/SourceNormalisation.h"

#include <QCoreApplication>

Done stampFile(const QString &source, const QString &output, const DecodedTemplate &stamp, const StampFiles &files,
               Placement::PageRange pageRange)
{
    if (!stamp.hasText() && !stamp.hasPicture())
        return failure(
            Failure::Kind::Invalid,
            QCoreApplication::translate("FileStamper", "The template has neither a text nor a picture to stamp."));

    const QString normalised = files.normalisedInputPath();
    const QString input = SourceFileRotated(source, normalised) ? normalised : source;

    if (stamp.hasText() && stamp.hasPicture()) {
        // The picture goes over the text: it is stamped onto the text-stamped copy.
        const QString intermediate = files.intermediatePath();
        const Done text = MyCreateStamp(input, intermediate, files.textStampPath(), StampType::Text, stamp, pageRange);
        if (!text)
            return text;
        return MyCreateStamp(intermediate, output, files.imageStampPath(), StampType::Image, stamp, pageRange);
    }
    if (stamp.hasText())
        return MyCreateStamp(input, output, files.textStampPath(), StampType::Text, stamp, pageRange);
    return MyCreateStamp(input, output, files.imageStampPath(), StampType::Image, stamp, pageRange);
}
