#include "stamp/FileStamper.h"

#include "stamp/pages/StampRemoval.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <utility>

namespace {

// input is the file stamped, source the file the user named (its name is
// the one "{FILENAME}" stands for).
Result<Stamped> stampInput(const QString &input, const QString &source, const QString &output,
                           const DecodedTemplate &stamp, const StampFiles &files, const PageSelection &pageRange,
                           StampOptions options)
{
    if (!stamp.hasText() && !stamp.hasPicture())
        return failure(
            Failure::Kind::Invalid,
            QCoreApplication::translate("FileStamper", "The template has neither a text nor a picture to stamp."));

    options.sourceName = QFileInfo(source).fileName();
    if (stamp.hasText() && stamp.hasPicture()) {
        // The picture goes over the text. Each stamping draws after what the
        // page had, or before it for stamps behind the content: the text is
        // stamped first over the content, the picture first behind it.
        const bool behind = stamp.behindContent();
        const QString firstPath = behind ? files.imageStampPath() : files.textStampPath();
        const QString secondPath = behind ? files.textStampPath() : files.imageStampPath();
        const StampType firstType = behind ? StampType::Image : StampType::Text;
        const StampType secondType = behind ? StampType::Text : StampType::Image;
        const QString intermediate = files.intermediatePath();
        // The second stamping reads the first from its file.
        QByteArray *const writtenBytes = std::exchange(options.writtenBytes, nullptr);
        std::unique_ptr<OutputCommit> *const unpublished = std::exchange(options.unpublished, nullptr);
        const Result<Stamped> first = stampPages(input, intermediate, firstPath, firstType, stamp, pageRange, options);
        if (!first)
            return first;
        options.writtenBytes = writtenBytes;
        options.unpublished = unpublished;
        options.openInput = nullptr;
        options.earlierStamps = first->stamps;
        return stampPages(intermediate, output, secondPath, secondType, stamp, pageRange, options);
    }
    if (stamp.hasText())
        return stampPages(input, output, files.textStampPath(), StampType::Text, stamp, pageRange, options);
    return stampPages(input, output, files.imageStampPath(), StampType::Image, stamp, pageRange, options);
}

} // namespace

Result<Stamped> stampFile(const QString &source, const QString &output, const DecodedTemplate &stamp,
                          const StampFiles &files, const PageSelection &pageRange, StampOptions options)
{
    return stampInput(source, source, output, stamp, files, pageRange, std::move(options));
}

Result<Stamped> restampFile(const QString &source, const QString &output, const DecodedTemplate &stamp,
                            const StampFiles &files, const PageSelection &pageRange, StampOptions options)
{
    const QString unstamped = files.unstampedPath();
    const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(source, unstamped, options.password);
    if (!removed)
        return removed.failure();
    if (removed->any())
        options.openInput = nullptr;
    return stampInput(removed->any() ? unstamped : source, source, output, stamp, files, pageRange, std::move(options));
}
