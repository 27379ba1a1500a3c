// A source PDF, damaged or not, stamped with a fixed text stamp, as a batch
// job stamps every file a user drops in.
#include "FuzzEnvironment.h"
#include "model/DecodedTemplate.h"
#include "model/Placement.h"
#include "model/TemplateRecord.h"
#include "platform/KeyedArchive.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/pages/PageCompositing.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

// Made once before the first input and then only read, so each input costs one stamping and not a
// new stamp as well.
struct Setup
{
    StampFiles files;
    DecodedTemplate stamp;
};

// Empty until LLVMFuzzerInitialize fills it; LLVMFuzzerTestOneInput dereferences it without
// asking, so that order is required.
std::optional<Setup> &setup()
{
    static std::optional<Setup> value;
    return value;
}

// Opens the file afresh and stops the run if that fails, so call it only for files that are
// expected to open.
size_t pageCount(const QString &path)
{
    auto opened = SourcePdf::open(path);
    FUZZ_CHECK(opened);
    return QPDFPageDocumentHelper((*opened)->pdf()).getAllPages().size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Has to be first: making the stamp needs the application for its fonts, and the files belong
    // in the private folder.
    FuzzEnvironment::start();
    auto files = StampFiles::create();
    FUZZ_CHECK(files);
    TemplateValues values = TemplateRecord::newTemplateValues();
    values.text = QStringLiteral("FUZZ");
    values.textFont = KeyedArchive::archiveFont({QStringLiteral("DejaVuSans"), 24, 16});
    values.textColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, 1, 0, 0, 0.5);
    values.location = qlonglong(12);
    values.rotation = 30.0;
    const DecodedTemplate stamp(values);
    const Done made = StampGeneration::writeTextStamp(stamp, files->textStampPath());
    if (!made) {
        std::fprintf(stderr, "cannot make the text stamp: %s\n", qPrintable(made.reason()));
        std::abort();
    }
    setup().emplace(Setup{*files, stamp});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Setup &s = *setup();
    const QString source = s.files.folder() + QStringLiteral("/source.pdf");
    const QString output = s.files.folder() + QStringLiteral("/output.pdf");
    {
        QFile file(source);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size))
                   == static_cast<qint64>(size));
    }
    // An output left by the previous input would make the check for a failed stamping below fire
    // wrongly.
    QFile::remove(output);
    const Done stamped =
        stampPages(source, output, s.files.textStampPath(), StampType::Text, s.stamp, Placement::PageRange::All);
    if (stamped) {
        // What we wrote must open again, with every page of the source.
        FUZZ_CHECK(pageCount(output) == pageCount(source));
    } else {
        // Refusing a damaged source is a normal result, provided it gives a reason and leaves no
        // output behind.
        FUZZ_CHECK(!stamped.reason().isEmpty());
        FUZZ_CHECK(!QFile::exists(output));
    }

    static unsigned runs = 0;
    // No event loop runs here, so what Qt has queued or timed gets its turn only in this call,
    // once in 256 inputs.
    if (++runs % 256 == 0)
        QCoreApplication::processEvents();
    return 0;
}
