#include "stamp/FileStamper.h"

#include "stamp/PageCompositing.h"
#include "stamp/SourceNormalisation.h"
#include "stamp/StampFiles.h"

FileStampResult stampFile(const QString &source, const QString &output, const TemplateValues &values,
                          const StampPlan &plan, int pageRange)
{
    if (!plan.hasText && !plan.hasPicture)
        return {};

    const QString normalised = StampFiles::normalisedInputPath();
    const QString input = SourceFileRotated(source, normalised) ? normalised : source;

    CompositeResult result;
    if (plan.hasText && plan.hasPicture) {
        // The picture goes over the text: it is stamped onto the text-stamped copy.
        const QString intermediate = StampFiles::intermediatePath();
        result = MyCreateStamp(input, intermediate, StampFiles::textStampPath(), STAMP_TEXT, values, pageRange);
        if (result.written())
            result = MyCreateStamp(intermediate, output, StampFiles::imageStampPath(), STAMP_IMAGE, values, pageRange);
    } else if (plan.hasText) {
        result = MyCreateStamp(input, output, StampFiles::textStampPath(), STAMP_TEXT, values, pageRange);
    } else {
        result = MyCreateStamp(input, output, StampFiles::imageStampPath(), STAMP_IMAGE, values, pageRange);
    }
    return FileStampResult{result.written(), result.failure};
}
