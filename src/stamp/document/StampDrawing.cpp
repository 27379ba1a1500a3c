/*
 * Loads the drawing library when something must first be drawn and forwards calls to the function
 * table it hands back. The forwarding functions get that table from module() and report a failed
 * load to their caller. makeStampDocuments() reads the template record, clears the old stamp files
 * and tries the cache, and turns to the library when the cache yields nothing.
 */
#include "stamp/document/StampDrawing.h"

#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"
#include "platform/ResourcePaths.h"
#include "util/ScratchFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>

namespace StampDrawing {

Result<const Module *> module()
{
    // Runs once, on the first call, even when several threads arrive together. A failure is kept
    // as well: later calls answer the same error without trying the library again.
    static const Result<const Module *> loaded = []() -> Result<const Module *> {
        // Destroying a QLibrary does not unload its library, so the table and its functions stay
        // valid after this lambda returns.
        QLibrary library(ResourcePaths::module(QStringLiteral("brindle-drawing")));
        // Resolving loads the library first and gives null both when that fails and when the
        // symbol is missing; errorString() covers either case.
        const auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
        if (!entry)
            return failure(Failure::Kind::Unreadable,
                           QCoreApplication::translate("StampDrawing", "The drawing cannot be loaded: %1")
                               .arg(library.errorString()));
        return entry(Diagnostics::report);
    }();
    return loaded;
}

Result<DecodedTemplate> decoded(const TemplateValues &values)
{
    const Result<const Module *> drawing = module();
    if (!drawing)
        return drawing.failure();
    return (*drawing)->decoded(values);
}

Result<QRectF> textStampArea(const DecodedTemplate &stamp)
{
    // A template that carries its measured area is answered without loading the library.
    if (stamp.drawnTextArea())
        return *stamp.drawnTextArea();
    const Result<const Module *> drawing = module();
    if (!drawing)
        return drawing.failure();
    return (*drawing)->textStampArea(stamp);
}

Result<PageTextStamps> pageTextStamps(const DecodedTemplate &stamp, const QString &fileName,
                                      const std::vector<bool> &wanted, QPDF &target, const BatesNumbering &bates)
{
    const Result<const Module *> drawing = module();
    if (!drawing)
        return drawing.failure();
    return (*drawing)->pageTextStamps(stamp, fileName, wanted, target, bates);
}

std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv)
{
    const Result<const Module *> drawing = module();
    // The reason for a failed load is dropped here, so the caller must check for null; module()
    // still answers the reason.
    return drawing ? (*drawing)->guiApplication(argc, argv) : nullptr;
}

Result<QString> templateRecordPath(const QString &name)
{
    const Result<const Module *> drawing = module();
    if (!drawing)
        return drawing.failure();
    return (*drawing)->templateRecordPath(name);
}

} // namespace StampDrawing

namespace StampGeneration {
namespace {

// The stamp documents of a cache entry put where the job reads them.
Done copyDrawn(const StampCache::Entry &drawn, const StampFiles &files)
{
    // An empty document means the template has no such stamp: no file is written, and the caller
    // has already removed any old one.
    if (!drawn.textStamp.isEmpty())
        if (const Done written = ScratchFile::write(files.textStampPath(), drawn.textStamp); !written)
            return written;
    if (!drawn.pictureStamp.isEmpty())
        if (const Done written = ScratchFile::write(files.imageStampPath(), drawn.pictureStamp); !written)
            return written;
    return {};
}

} // namespace

// Here, not with the drawing: documents drawn before are only copied.
Result<DecodedTemplate> makeStampDocuments(const QString &recordPath, const StampFiles &files, const StampCache &cache,
                                           const QByteArray &fontsIdentity)
{
    const Result<TemplateValues> values = TemplateValues::readRecord(recordPath);
    if (!values)
        return Failure{
            values.failure().kind,
            QCoreApplication::translate("StampGeneration", "The template cannot be read: %1").arg(values.reason())};
    // An old stamp must never stand in for one that failed to generate.
    QFile::remove(files.textStampPath());
    QFile::remove(files.imageStampPath());
    // A text that names the page or the file is drawn per file, never here.
    const bool cacheable = !TextPlaceholders::hasPagePlaceholders(ValueConversion::stringValue(values->text));
    const QByteArray key = cacheable ? StampCache::keyFor(*values, fontsIdentity) : QByteArray();
    // A hit returns before module() is reached. A failed copy, even with the text stamp already
    // written, is not reported: control falls through to drawing.
    if (cacheable)
        if (const std::optional<StampCache::Entry> drawn = cache.find(key))
            if (const Done copied = copyDrawn(*drawn, files))
                return DecodedTemplate::withDrawnText(*values, drawn->textBox, drawn->textArea);
    const Result<const StampDrawing::Module *> drawing = StampDrawing::module();
    if (!drawing)
        return drawing.failure();
    return (*drawing)->drawStampDocuments(*values, files, cache, key);
}

} // namespace StampGeneration
