// The drawing's module (StampDrawing): the functions of StampGeneration,
// PageTextStamps and DecodedTemplate that draw, and the template library,
// for the programs that load them only when something must be drawn.
#include "library/TemplateStore.h"
#include "model/TextStyle.h"
#include "stamp/document/StampDrawing.h"
#include "stamp/document/StampGeneration.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv)
{
    // Fonts and painting, never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

Result<QString> templateRecordPath(const QString &name)
{
    TemplateStore store;
    if (!store.prepare().names.contains(name))
        return failure(Failure::Kind::Invalid,
                       QCoreApplication::translate("brindle-cli", "no template named \"%1\"").arg(name));
    return store.recordPath(name);
}

const StampDrawing::Module drawing{
    StampGeneration::drawStampDocuments,
    [](const TemplateValues &values) { return DecodedTemplate(values); },
    StampGeneration::textStampArea,
    PageTextStamps::make,
    guiApplication,
    templateRecordPath,
};

} // namespace

extern "C" Q_DECL_EXPORT const StampDrawing::Module *brindleStampDrawing(Diagnostics::Sink report)
{
    Diagnostics::setSink(report);
    return &drawing;
}
