#pragma once

#include "model/BatesNumbering.h"
#include "model/DecodedTemplate.h"
#include "model/TemplateValues.h"
#include "stamp/document/PageTextStamps.h"
#include "stamp/document/StampCache.h"
#include "stamp/document/StampFiles.h"
#include "util/Diagnostics.h"
#include "util/Result.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QCoreApplication;
class QPDF;

// The door to the drawing of stamps: the text and picture stamp documents
// (StampGeneration), the page texts (PageTextStamps), the text's font and
// layout (DecodedTemplate(values)), the GUI application fonts need, and the
// template library, whose thumbnails are drawn. The
// drawing links Qt Gui, fontconfig, FreeType and the picture formats, which
// take longer to load than stamping a short file: it lies in a module of its
// own (lib/brindle/libbrindle-drawing.so), loaded on first use, so a job of
// stamps drawn before and a stamping process that only places them start on
// Qt Core and qpdf. Safe to call from any thread.
namespace StampDrawing {

// What the module offers; it and this program come from the same build.
struct Module
{
    // StampGeneration's drawing of the template's stamp documents into
    // files, each kept in cache under key unless key is empty.
    Result<DecodedTemplate> (*drawStampDocuments)(const TemplateValues &values, const StampFiles &files,
                                                  const StampCache &cache, const QByteArray &key);
    // The template with its text's font resolved, laid out.
    DecodedTemplate (*decoded)(const TemplateValues &values);
    // StampGeneration::textStampArea.
    QRectF (*textStampArea)(const DecodedTemplate &stamp);
    Result<PageTextStamps> (*pageTextStamps)(const DecodedTemplate &stamp, const QString &fileName,
                                             const std::vector<bool> &wanted, QPDF &target,
                                             const BatesNumbering &bates);
    // A GUI application without a display, for the font database.
    std::unique_ptr<QCoreApplication> (*guiApplication)(int &argc, char **argv);
    // The record of the library's template called name, the library
    // prepared as the application's start-up does (seeding it paints the
    // demonstration templates' thumbnails); why there is none instead.
    Result<QString> (*templateRecordPath)(const QString &name);
};

// The module's entry: its messages go to report, this program's
// Diagnostics::report.
using Entry = const Module *(*)(Diagnostics::Sink report);
inline constexpr char entryName[] = "brindleStampDrawing";

// The module, loaded on first use; why it cannot be loaded instead.
Result<const Module *> module();

// The template with its text's font looked up and laid out, as drawing
// and page texts need it.
Result<DecodedTemplate> decoded(const TemplateValues &values);

// The text stamp's page around the text's box (StampGeneration::
// textStampArea): drawn before, it is known without the drawing.
Result<QRectF> textStampArea(const DecodedTemplate &stamp);

Result<PageTextStamps> pageTextStamps(const DecodedTemplate &stamp, const QString &fileName,
                                      const std::vector<bool> &wanted, QPDF &target, const BatesNumbering &bates);

// A GUI application (QT_QPA_PLATFORM offscreen unless set), or none when
// the drawing cannot be loaded (module() says why).
std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv);

Result<QString> templateRecordPath(const QString &name);

} // namespace StampDrawing

// The job's stamp documents, in the engine: a cache hit needs no drawing.
namespace StampGeneration {

// Loads the record (placeholders expanded, so the date is the job's date),
// removes both stamp documents of files, then writes the text stamp when the
// text is not empty and the picture stamp when the picture path is. Answers
// the loaded values, the job's own copy that compositing reads, or why a
// stamp document that was due could not be made; a picture path that names
// no picture fails as TemplatePicture::naturalSize says, why on standard
// error. Documents drawn before for the same template, picture, fonts and
// build are taken from cache instead of drawn again, without the drawing;
// the others are drawn through StampDrawing.
// fontsIdentity as StampCache::keyFor takes it.
Result<DecodedTemplate> makeStampDocuments(const QString &recordPath, const StampFiles &files,
                                           const StampCache &cache = StampCache(),
                                           const QByteArray &fontsIdentity = {});

} // namespace StampGeneration
